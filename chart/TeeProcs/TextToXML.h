#pragma once
// The readable form text of a component stream turned into an indented XML
// document: object headers become elements named after their class with a
// Name attribute, properties empty elements with a value attribute, dotted
// names nested elements, string lists and data blocks String elements,
// collections their items. A line-by-line converter: values are copied as
// they stand (quotes included), only escaped.

#include "platform/rtl/System.h"

class TStream;

// "shift_jis" when the system locale's language is Japanese, else
// "ISO-8859-1". The document is ASCII (other characters are written as
// character references), so it reads the same under either.
String TeeDefaultXMLEncoding();

// Reads every line of Stream (from its start), converts them and writes the
// XML over it from its start; the stream then ends where the XML ends and
// its position is there. With XMLHeader the document opens with the XML
// declaration. A line that is no object header, property or end raises
// EAssertionFailed "Wrong DFM format: <line>"; a list, collection or object
// left open at the end of the text raises EStringListError "List index out
// of bounds (<n>)". On failure the stream keeps its bytes and its position.
void ConvertTextToXML(TStream* Stream, bool XMLHeader);

// Rich text from untrusted bytes: the reader answers a document and a status
// without raising, and whatever it read is written and read back unchanged.

#include "platform/controls/ComCtrls/RichText.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TRichTextReadResult read = ReadRichText(bytes);
    if ((read.Status == rtsNotRichText) != (bytes.substr(0, 5) != "{\\rtf"))
        std::abort();
    if (read.Document.Paragraphs.empty() || (read.Status == rtsDamaged) == read.Error.empty())
        std::abort();
    const TRichTextReadResult again = ReadRichText(WriteRichText(read.Document));
    if (again.Status != rtsOk || !(again.Document == read.Document))
        std::abort();
    return 0;
}

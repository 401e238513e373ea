#pragma once
// The property filer unit in one include: a chosen set of published
// properties of a form and its components written to a stream and read
// back, with interceptors that stand in for some properties of a class.

#include "grid/PropFilerEh/FormInterceptor.h"
#include "grid/PropFilerEh/Interceptors.h"
#include "grid/PropFilerEh/PropReader.h"
#include "grid/PropFilerEh/PropWriter.h"

#pragma once
// Interfaces identified by GUID, without reference counting.
//
// An interface is an abstract class that derives virtually from IInterface
// and names its identifier:
//
//   class IFormCreator : public virtual IInterface {
//   public:
//       STATION_INTERFACE_ID("{2A1F4552-15C3-4359-ADAB-F2F6719FAA97}")
//       virtual void AddCheckBox(...) = 0;
//   };
//
// A class that implements it derives from it and lists it in its class table
// (`p.Interface<IFormCreator>()` in its Publish, see Published.h), which is
// what QueryInterface answers from. Objects are never freed through an
// interface: _AddRef and _Release do nothing and return -1.

#include "platform/rtl/System.h"

#include <string_view>

using HRESULT = std::int32_t;
inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);

struct TGUID {
    LongWord D1 = 0;
    Word D2 = 0;
    Word D3 = 0;
    Byte D4[8] = {};

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; a malformed text fails to
    // compile where it is a constant and raises EConvertError otherwise.
    static constexpr TGUID Parse(std::string_view text);
    String ToString() const;
    friend bool operator==(const TGUID&, const TGUID&) = default;
};

TGUID StringToGUID(const String& text); // EConvertError "'%s' is not a valid GUID value"
String GUIDToString(const TGUID& guid);

class IInterface {
public:
    static constexpr TGUID IID();
    virtual HRESULT QueryInterface(const TGUID& iid, void** obj) = 0;
    virtual Integer _AddRef() = 0;
    virtual Integer _Release() = 0;

protected:
    ~IInterface() = default;
};
using IUnknown = IInterface;

// Inside an interface's body: its identifier as `IFoo::IID()`.
#define STATION_INTERFACE_ID(text)                                                                 \
    static constexpr TGUID IID()                                                                   \
    {                                                                                              \
        return TGUID::Parse(text);                                                                 \
    }

// ---- TGUID::Parse -----------------------------------------------------------

namespace StationGuid {
[[noreturn]] void RaiseBadGuid(std::string_view text);

constexpr int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

constexpr UInt64 Hex(std::string_view text, std::size_t from, std::size_t count)
{
    UInt64 value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0)
            RaiseBadGuid(text);
        value = value * 16 + static_cast<UInt64>(digit);
    }
    return value;
}
} // namespace StationGuid

constexpr TGUID TGUID::Parse(std::string_view text)
{
    using namespace StationGuid;
    if (text.size() != 38 || text[0] != '{' || text[9] != '-' || text[14] != '-' ||
        text[19] != '-' || text[24] != '-' || text[37] != '}')
        RaiseBadGuid(text);
    TGUID guid;
    guid.D1 = static_cast<LongWord>(Hex(text, 1, 8));
    guid.D2 = static_cast<Word>(Hex(text, 10, 4));
    guid.D3 = static_cast<Word>(Hex(text, 15, 4));
    guid.D4[0] = static_cast<Byte>(Hex(text, 20, 2));
    guid.D4[1] = static_cast<Byte>(Hex(text, 22, 2));
    for (std::size_t i = 0; i < 6; ++i)
        guid.D4[2 + i] = static_cast<Byte>(Hex(text, 25 + 2 * i, 2));
    return guid;
}

constexpr TGUID IInterface::IID()
{
    return TGUID::Parse("{00000000-0000-0000-C000-000000000046}");
}

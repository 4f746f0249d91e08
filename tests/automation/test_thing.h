#pragma once
// The interface of the test server's one class, Velmora.TestThing: one
// member of every parameter shape that descriptions and thunks support.

#include <cstdint>
#include <string>

#include "automation/array.h"
#include "automation/unknown.h"
#include "automation/variant.h"

namespace automation::test_thing {

// Not inline: an inline variable of a library is a unique global symbol,
// which the loader never unloads, and the tests unload the server.
// {0F98537A-6D5C-49E2-9359-A92EA2B520E0}
constexpr Guid kLibid{0x0F98537A, 0x6D5C, 0x49E2, {0x93, 0x59, 0xA9, 0x2E, 0xA2, 0xB5, 0x20, 0xE0}};
// {780A38B9-3C33-4A9D-984F-79B55835BA53}
constexpr Guid kClsid{0x780A38B9, 0x3C33, 0x4A9D, {0x98, 0x4F, 0x79, 0xB5, 0x58, 0x35, 0xBA, 0x53}};
// {BFB44A85-BC6B-4155-BDDD-B83374CE2147}
constexpr Guid kIidTestThing{0xBFB44A85, 0xBC6B, 0x4155, {0xBD, 0xDD, 0xB8, 0x33, 0x74, 0xCE, 0x21, 0x47}};
// {1BD22787-F897-4B3E-ACCD-CD89D9DD85C6}
constexpr Guid kIidTestEvents{0x1BD22787, 0xF897, 0x4B3E, {0xAC, 0xCD, 0xCD, 0x89, 0xD9, 0xDD, 0x85, 0xC6}};

constexpr const char* kProgId = "Velmora.TestThing";

enum : DISPID {
    kValue = 0,  // the default member
    kScale = 1,
    kLabel = 2,
    kDescribe = 3,
    kOptions = 4,
    kChild = 5,
    kFail = 6,
    kFire = 7,
    kSum = 8,
    kWhere = 9,
    kJoin = 10,
};
constexpr DISPID kPingEvent = 1;

class ITestThing : public IDispatch {
public:
    // value * factor + offset, negated when negate is True.
    virtual HRESULT Scale(double value, std::int16_t factor, std::int32_t offset, runtime::VBool negate,
                          double* result) = 0;
    virtual HRESULT get_Label(std::string* label) = 0;
    virtual HRESULT put_Label(const std::string& label) = 0;
    // "<type name>:<value as text>" of a by-reference VARIANT.
    virtual HRESULT Describe(const Variant& item, std::string* text) = 0;
    // "<item>|<name>": item "missing" when omitted, else its text; name as received.
    virtual HRESULT Options(const Variant& item, const std::string& name, std::string* text) = 0;
    // A new thing labelled with the text of name.
    virtual HRESULT get_Child(const Variant& name, ITestThing** child) = 0;
    // Raises the run-time error of that code.
    virtual HRESULT Fail(std::int32_t code) = 0;
    // Raises the Ping event.
    virtual HRESULT Fire() = 0;
    virtual HRESULT get_Value(double* value) = 0;
    virtual HRESULT put_Value(double value) = 0;
    // The sum of the values.
    virtual HRESULT Sum(DoubleArrayView values, double* total) = 0;
    // Where the values lie in memory, as a decimal number: shows whether
    // an array reached the member in place.
    virtual HRESULT Where(DoubleArrayView values, std::string* address) = 0;
    // "text*count" for each pair, joined by commas; the arrays have the
    // same length.
    virtual HRESULT Join(TextArrayView texts, LongArrayView counts, std::string* text) = 0;

protected:
    ~ITestThing() = default;
};

} // namespace automation::test_thing

#include "runtime/error.h"

#include <gtest/gtest.h>

#include <string>

namespace runtime {
namespace {

struct KindCase {
    ErrorKind kind;
    int code;
    const char* message;
};

const KindCase kindCases[] = {
    {ErrorKind::InvalidArgument, 5, "Invalid procedure call or argument"},
    {ErrorKind::Overflow, 6, "Overflow"},
    {ErrorKind::OutOfMemory, 7, "Out of memory"},
    {ErrorKind::OutOfRange, 9, "Subscript out of range"},
    {ErrorKind::DivisionByZero, 11, "Division by zero"},
    {ErrorKind::TypeMismatch, 13, "Type mismatch"},
    {ErrorKind::DuplicateKey, 457, "This key is already associated with an element of this collection"},
    {ErrorKind::PositionOutOfRange, 35600, "Index out of bounds"},
    {ErrorKind::NoSuchElement, 35601, "Element not found"},
    {ErrorKind::FileFormat, 321, "Invalid file format"},
};

TEST(ErrorKinds, CodesMessagesAndTheWayBack)
{
    for (const auto& c : kindCases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(errorCode(c.kind), c.code);
        EXPECT_EQ(errorMessage(c.kind), c.message);
        EXPECT_EQ(errorKindFromCode(c.code), c.kind);
    }
    EXPECT_EQ(errorKindFromCode(0), std::nullopt);
    EXPECT_EQ(errorKindFromCode(8), std::nullopt);
}

TEST(ErrorKinds, EveryKindHasItsCodeAndBothMessages)
{
    for (std::size_t ordinal = 0; ordinal < kErrorKindCount; ++ordinal) {
        const auto kind = static_cast<ErrorKind>(ordinal);
        SCOPED_TRACE(errorMessage(kind));
        EXPECT_EQ(errorKindFromCode(errorCode(kind)), kind);
        EXPECT_NE(errorMessage(kind), "Unknown run-time error");
        EXPECT_NE(errorMessage(kind, MessageLanguage::Russian), "Ошибка");
    }
    EXPECT_EQ(errorText(ErrorKind::DivisionByZero, "in gr", MessageLanguage::Russian), "Деление на ноль: in gr");
}

TEST(RuntimeError, WhatIsTheMessageWithTheDetailAfterIt)
{
    const RuntimeError plain(ErrorKind::Overflow);
    EXPECT_STREQ(plain.what(), "Overflow");
    EXPECT_EQ(plain.detail(), "");

    const RuntimeError detailed(ErrorKind::DuplicateKey, "G1");
    EXPECT_STREQ(detailed.what(), "This key is already associated with an element of this collection: G1");
    EXPECT_EQ(detailed.kind(), ErrorKind::DuplicateKey);
    EXPECT_EQ(detailed.code(), 457);
    EXPECT_EQ(detailed.detail(), "G1");
}

TEST(RuntimeError, ARussianDetailIsWhatTheProgramShows)
{
    const RuntimeError error(ErrorKind::FileFormat, "a.s2p, line 3: expected a number",
                             "a.s2p, строка 3: ожидалось число");
    EXPECT_STREQ(error.what(), "Invalid file format: a.s2p, line 3: expected a number");
    EXPECT_EQ(error.detail(), "a.s2p, line 3: expected a number");
    EXPECT_EQ(errorText(error.kind(), error.detail(MessageLanguage::Russian), MessageLanguage::Russian),
              "Недопустимый формат файла: a.s2p, строка 3: ожидалось число");
    EXPECT_EQ(RuntimeError(ErrorKind::Overflow, "x").detail(MessageLanguage::Russian), "x");
}

TEST(RuntimeError, RaiseThrowsTheKind)
{
    try {
        raise(ErrorKind::NoSuchElement, "Index 3");
        FAIL() << "raise returned";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::NoSuchElement);
        EXPECT_EQ(std::string(e.what()), "Element not found: Index 3");
    }
}

} // namespace
} // namespace runtime

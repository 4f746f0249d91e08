#include "runtime/error.h"

#include <gtest/gtest.h>

#include <algorithm>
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

namespace {

std::string placeholdersOf(std::string_view text)
{
    std::string found;
    for (std::size_t i = 0; i + 2 < text.size(); ++i)
        if (text[i] == '{' && text[i + 2] == '}')
            found += text[i + 1];
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace

TEST(LocalizedDetail, EveryTextHasBothLanguagesWithTheSameArguments)
{
    for (std::size_t i = 0; i < runtime::kDetailTextCount; ++i) {
        const auto text = static_cast<runtime::DetailText>(i);
        const runtime::LocalizedDetail detail{text, {"A", "B", "C"}};
        const std::string english = detail.render(runtime::MessageLanguage::English);
        const std::string russian = detail.render(runtime::MessageLanguage::Russian);
        EXPECT_FALSE(english.empty()) << i;
        EXPECT_NE(english, russian) << i;
        // An argument left out of one language would be a silent loss.
        EXPECT_EQ(std::count(english.begin(), english.end(), 'A'), std::count(russian.begin(), russian.end(), 'A'))
            << english << " / " << russian;
        EXPECT_EQ(placeholdersOf(english), placeholdersOf(russian)) << english << " / " << russian;
    }
}

TEST(LocalizedDetail, ErrorKeepsBothLanguagesAndWhatStaysEnglish)
{
    const runtime::LocalizedDetail entry{runtime::DetailText::ClassEntry, {"\"X\"", "{1}", "\"/r.txt\""}};
    const runtime::RuntimeError error(runtime::ErrorKind::FileNotFound,
                                      runtime::LocalizedDetail{runtime::DetailText::NoServerLibrary, {entry}});
    EXPECT_EQ(error.detail().rfind("class \"X\" (entry [class {1}] in \"/r.txt\") names no server library; register", 0),
              0u)
        << error.detail();
    EXPECT_EQ(error.detail(), error.detail(runtime::MessageLanguage::English));
    EXPECT_EQ(std::string(error.what()), "File not found: " + error.detail());
    const std::string russian = error.detail(runtime::MessageLanguage::Russian);
    EXPECT_EQ(russian.rfind("класс \"X\" (запись [class {1}] в \"/r.txt\"): не указана библиотека сервера; "
                            "зарегистрируйте",
                            0),
              0u)
        << russian;
    // A plain detail reads the same in both.
    const runtime::RuntimeError plain(runtime::ErrorKind::Overflow, "x");
    EXPECT_EQ(plain.detail(runtime::MessageLanguage::Russian), "x");
}

#include "runtime/error.h"

#include <array>
#include <cstddef>

namespace runtime {

namespace {

struct ErrorEntry {
    ErrorKind kind;
    int code;
    std::string_view english;
    std::string_view russian;
};

// Every kind once, in the order of the enumeration: its stable code and its
// message in each language the program speaks.
constexpr std::array<ErrorEntry, kErrorKindCount> kErrors{{
    {ErrorKind::InvalidArgument, 5, "Invalid procedure call or argument", "Недопустимый вызов процедуры или аргумент"},
    {ErrorKind::Overflow, 6, "Overflow", "Переполнение"},
    {ErrorKind::OutOfMemory, 7, "Out of memory", "Недостаточно памяти"},
    {ErrorKind::OutOfRange, 9, "Subscript out of range", "Индекс вне допустимого диапазона"},
    {ErrorKind::DivisionByZero, 11, "Division by zero", "Деление на ноль"},
    {ErrorKind::TypeMismatch, 13, "Type mismatch", "Несоответствие типа"},
    {ErrorKind::FileNotFound, 53, "File not found", "Файл не найден"},
    {ErrorKind::CannotCreateObject, 429, "Cannot create object", "Не удается создать объект"},
    {ErrorKind::ObjectDoesNotSupport, 438, "Object doesn't support this property or method",
     "Объект не поддерживает это свойство или метод"},
    {ErrorKind::AutomationError, 440, "Automation error", "Ошибка автоматизации"},
    {ErrorKind::ArgumentNotOptional, 449, "Argument not optional", "Аргумент не является необязательным"},
    {ErrorKind::WrongArgumentCount, 450, "Wrong number of arguments or invalid property assignment",
     "Неверное число аргументов или недопустимое присвоение свойства"},
    {ErrorKind::DuplicateKey, 457, "This key is already associated with an element of this collection",
     "Этот ключ уже связан с элементом коллекции"},
    {ErrorKind::PositionOutOfRange, 35600, "Index out of bounds", "Позиция вне допустимого диапазона"},
    {ErrorKind::NoSuchElement, 35601, "Element not found", "Элемент не найден"},
    {ErrorKind::FileFormat, 321, "Invalid file format", "Недопустимый формат файла"},
}};

// Lookups index the table by the kind's ordinal, so the rows must stand in
// the enumeration's order; and a code must name one kind only.
constexpr bool tableIsInKindOrderWithDistinctCodes()
{
    for (std::size_t i = 0; i < kErrors.size(); ++i) {
        if (static_cast<std::size_t>(kErrors[i].kind) != i)
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kErrors[j].code == kErrors[i].code)
                return false;
    }
    return true;
}
static_assert(tableIsInKindOrderWithDistinctCodes());

const ErrorEntry* entryFor(ErrorKind kind) noexcept
{
    const auto ordinal = static_cast<std::size_t>(kind);
    return ordinal < kErrors.size() ? &kErrors[ordinal] : nullptr;
}

} // namespace

int errorCode(ErrorKind kind) noexcept
{
    const ErrorEntry* entry = entryFor(kind);
    return entry ? entry->code : 0;
}

std::string_view errorMessage(ErrorKind kind, MessageLanguage language) noexcept
{
    const ErrorEntry* entry = entryFor(kind);
    if (!entry)
        return language == MessageLanguage::Russian ? "Ошибка" : "Unknown run-time error";
    return language == MessageLanguage::Russian ? entry->russian : entry->english;
}

std::string errorText(ErrorKind kind, const std::string& detail, MessageLanguage language)
{
    std::string text(errorMessage(kind, language));
    if (!detail.empty()) {
        text += ": ";
        text += detail;
    }
    return text;
}

std::optional<ErrorKind> errorKindFromCode(int code) noexcept
{
    for (const ErrorEntry& entry : kErrors)
        if (entry.code == code)
            return entry.kind;
    return std::nullopt;
}

RuntimeError::RuntimeError(ErrorKind kind, std::string detail)
    : std::runtime_error(errorText(kind, detail, MessageLanguage::English))
    , m_kind(kind)
    , m_detail(std::move(detail))
{
}

RuntimeError::RuntimeError(ErrorKind kind, std::string detail, std::string russianDetail)
    : RuntimeError(kind, std::move(detail))
{
    m_russianDetail = std::move(russianDetail);
}

void raise(ErrorKind kind, std::string detail)
{
    throw RuntimeError(kind, std::move(detail));
}

} // namespace runtime

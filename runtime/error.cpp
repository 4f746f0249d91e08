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
    {ErrorKind::FileAccess, 75, "Path/File access error", "Ошибка доступа к файлу"},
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

struct DetailEntry {
    DetailText text;
    std::string_view english;
    std::string_view russian;
};

constexpr std::string_view kRegisterHintEnglish =
    "; register it for this user with \"velmora-regsvr <path to its server library>\"; installed libraries "
    "are looked up in velmora/registry under each folder of XDG_DATA_DIRS and of the velmora installation";

// The details the user of the program may read, in the order of their
// enumeration; the English texts are also what hosts and logs see.
constexpr std::array<DetailEntry, kDetailTextCount> kDetails{{
    {DetailText::ClassNotRegistered, "class {0} is not registered{H}",
     "класс {0} не зарегистрирован{H}"},
    {DetailText::ServerLibraryMissing, "the server library {0} of {1} does not exist; build or install it and{h}",
     "библиотека сервера {0} ({1}) не существует; соберите или установите её и{h}"},
    {DetailText::ServerPathRelative, "the server library {0} of {1} is a relative path{H}",
     "путь к библиотеке сервера {0} ({1}) относительный{H}"},
    {DetailText::NoServerLibrary, "{0} names no server library{H}",
     "{0}: не указана библиотека сервера{H}"},
    {DetailText::ClassNotServed, "{0} does not serve {1}{H} again",
     "{0} не обслуживает {1}{H} заново"},
    {DetailText::LibraryNotLoadable, "cannot load {0}: {1}", "не удается загрузить {0}: {1}"},
    {DetailText::EntryPointsMissing, "{0} is not a server library: it does not export {1}",
     "{0} не является библиотекой сервера: она не экспортирует {1}"},
    {DetailText::NotAnAbsolutePath, "{0} is not an absolute path", "{0} не является абсолютным путем"},
    {DetailText::RegistryFileSkipped, "registry file skipped: {0}", "файл реестра пропущен: {0}"},
    {DetailText::InsecureRegistryFile,
     "{0} can be changed by other users than its owner and root",
     "{0} могут изменять другие пользователи, кроме владельца и root"},
    {DetailText::ClassEntry, "class {0} (entry [class {1}] in {2})", "класс {0} (запись [class {1}] в {2})"},
}};

constexpr std::string_view kRegisterHintRussian =
    "; зарегистрируйте его для этого пользователя командой \"velmora-regsvr <путь к библиотеке сервера>\"; "
    "установленные библиотеки ищутся в velmora/registry в каждой папке XDG_DATA_DIRS и в установке velmora";

constexpr bool detailsAreInOrder()
{
    for (std::size_t i = 0; i < kDetails.size(); ++i)
        if (static_cast<std::size_t>(kDetails[i].text) != i)
            return false;
    return true;
}
static_assert(detailsAreInOrder());

MessageLanguage& languageSetting() noexcept
{
    static MessageLanguage language = MessageLanguage::English;
    return language;
}

const ErrorEntry* entryFor(ErrorKind kind) noexcept
{
    const auto ordinal = static_cast<std::size_t>(kind);
    return ordinal < kErrors.size() ? &kErrors[ordinal] : nullptr;
}

} // namespace

void setUserLanguage(MessageLanguage language) noexcept
{
    languageSetting() = language;
}

MessageLanguage userLanguage() noexcept
{
    return languageSetting();
}

DetailArgument::DetailArgument(LocalizedDetail detail)
    : m_nested(std::make_shared<const LocalizedDetail>(std::move(detail)))
{
}

std::string DetailArgument::render(MessageLanguage language) const
{
    return m_nested ? m_nested->render(language) : m_text;
}

std::string LocalizedDetail::render(MessageLanguage language) const
{
    const auto ordinal = static_cast<std::size_t>(text);
    if (ordinal >= kDetails.size())
        return {};
    const bool russian = language == MessageLanguage::Russian;
    const std::string_view pattern = russian ? kDetails[ordinal].russian : kDetails[ordinal].english;
    const std::string_view hint = russian ? kRegisterHintRussian : kRegisterHintEnglish;
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}') {
            const char field = pattern[i + 1];
            if (field == 'H' || field == 'h') {
                // The hint after a full stop of its own, or as the end of a
                // sentence that asks for it ("... and register it").
                out += field == 'H' ? hint : hint.substr(1);
                i += 2;
                continue;
            }
            if (field >= '0' && field <= '9') {
                const auto index = static_cast<std::size_t>(field - '0');
                if (index < arguments.size())
                    out += arguments[index].render(language);
                i += 2;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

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

RuntimeError::RuntimeError(ErrorKind kind, LocalizedDetail detail)
    : RuntimeError(kind, detail.render(MessageLanguage::English))
{
    m_localized = std::move(detail);
}

RuntimeError::RuntimeError(ErrorKind kind, std::string detail, std::string russianDetail)
    : RuntimeError(kind, std::move(detail))
{
    m_russianDetail = std::move(russianDetail);
}

std::string RuntimeError::detail(MessageLanguage language) const
{
    if (m_localized)
        return m_localized->render(language);
    return language == MessageLanguage::Russian && !m_russianDetail.empty() ? m_russianDetail : m_detail;
}

void raise(ErrorKind kind, std::string detail)
{
    throw RuntimeError(kind, std::move(detail));
}

void raise(ErrorKind kind, LocalizedDetail detail)
{
    throw RuntimeError(kind, std::move(detail));
}

} // namespace runtime

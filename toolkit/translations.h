#pragma once
// Qt's own texts (the context menu of a field, the buttons of a message
// box) in the user's language, from the translations Qt ships. The texts
// of the program itself are not touched.

class QLocale;

namespace toolkit {

// Replaces the Qt translations in use by those for `locale`. Returns false,
// and leaves Qt's built-in English, when none are installed for it.
bool useQtTranslations(const QLocale& locale);

} // namespace toolkit

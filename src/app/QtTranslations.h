#pragma once

class QLocale;

// Qt's own texts (standard buttons, file and print dialogs, context menus) in the language of
// `locale`, where Qt ships a translation for it; the program's texts are not translated. The
// translation is owned by the application. True when one was installed.
bool installQtTranslations(const QLocale &locale);

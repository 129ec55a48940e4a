#pragma once

class QCoreApplication;

namespace orbel::platform::linuxbackend {

// Qt's own texts (file dialogs, standard buttons, the context menus of text fields, key names)
// in the program's language, Brazilian Portuguese, from the translations Qt installs; the key
// Qt calls Meta is named Super, as this desktop names it. Without the translations Qt's texts
// stay in English.
void installQtTranslations(QCoreApplication& application);

} // namespace orbel::platform::linuxbackend

#pragma once
// The language of the program's texts. The texts are written in Russian; English comes from
// our translation (zelt-service_en.ts, compiled into the program). Qt's own texts (standard
// buttons, file dialogs) come from Qt's Russian translation when the program runs in Russian.
// The choice: --lang ru|en, else the one kept in the settings, else the system locale
// (Russian when it is Russian or unknown, English for an English locale).
// Texts that go to a device or into files never pass through here.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class QCoreApplication;
class QTranslator;

namespace zelt::lang {

enum class Language { Russian, English };

// "ru" / "en" (any case); nullopt for anything else.
std::optional<Language> parseCode(const QString &code);
QString code(Language l);
// The language for a locale name such as "en_US.UTF-8", "ru_RU", "C".
Language fromLocaleName(const QString &name);
// --lang beats the kept choice, which beats the locale.
Language choose(const std::optional<Language> &option, const std::optional<Language> &kept,
                const QString &localeName);

// Takes "--lang X" / "--lang=X" out of args. Returns the parsed choice; *bad gets the
// offending value when X is neither ru nor en.
std::optional<Language> takeOption(QStringList &args, QString *bad);

// The shared settings file (~/.config/zelt-service/zelt-service.ini).
QString settingsPath();
std::optional<Language> keptChoice(const QString &settingsFile);
void keepChoice(const QString &settingsFile, Language l);

// Installs the translators of a language into the running application; they stay installed
// as long as this object lives.
class Translations {
public:
    Translations();
    ~Translations();
    Translations(const Translations &) = delete;
    Translations &operator=(const Translations &) = delete;

    // False with a reason when a translation the language needs could not be loaded (the
    // program then goes on with the texts it has).
    bool install(Language l, QString *problem);
    Language current() const { return current_; }

private:
    void removeAll();
    std::vector<std::unique_ptr<QTranslator>> installed_;
    Language current_ = Language::Russian;
};

// The start-up step of a program, once its application object exists: picks the language
// (option, kept choice, locale name from LC_ALL / LC_MESSAGES / LANG), installs it into
// translations and keeps an explicit option when keep is set. A translation that cannot be
// loaded is reported on stderr.
Language setUp(const std::optional<Language> &option, bool keep, Translations &translations);

} // namespace zelt::lang

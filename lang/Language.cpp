/*
 * Chooses and installs the language of the program's texts. parseCode and code convert between the
 * "ru"/"en" codes and the enum. choose ranks a command-line option over the choice kept in the INI
 * settings file, and that over the locale name. takeOption strips --lang arguments out of an
 * argument list. Translations owns every QTranslator it installs and removes them before
 * installing again or when destroyed. setUp ties these together once at start-up.
 */
#include "Language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>

#include <cstdio>

namespace zelt::lang {

namespace {
const QString kLanguageKey = QStringLiteral("UI/Language");
}

std::optional<Language> parseCode(const QString &c)
{
    // Trimmed and lower-cased, so " EN " parses as English and "english" gives nullopt.
    const QString v = c.trimmed().toLower();
    if (v == QStringLiteral("ru"))
        return Language::Russian;
    if (v == QStringLiteral("en"))
        return Language::English;
    return std::nullopt;
}

QString code(Language l)
{
    // Anything but English gives "ru", so code and parseCode round-trip for both values.
    return l == Language::English ? QStringLiteral("en") : QStringLiteral("ru");
}

Language fromLocaleName(const QString &name)
{
    // Only an English locale switches to English: Russian, C/POSIX and anything we have no
    // translation for keep the program's own Russian texts.
    return name.startsWith(QStringLiteral("en"), Qt::CaseInsensitive) ? Language::English : Language::Russian;
}

Language choose(const std::optional<Language> &option, const std::optional<Language> &kept, const QString &localeName)
{
    if (option)
        return *option;
    if (kept)
        return *kept;
    return fromLocaleName(localeName);
}

std::optional<Language> takeOption(QStringList &args, QString *bad)
{
    std::optional<Language> chosen;
    // i only advances past unrelated arguments; a matched option is removed and the same index is
    // examined again. A later valid value overwrites an earlier one, and a bad value never clears
    // a good one. Example: ["x", "--lang", "en", "--lang=de"] leaves ["x"], returns English and
    // sets *bad to "de".
    for (int i = 0; i < args.size();) {
        QString value;
        int width = 0;
        if (args.at(i) == QStringLiteral("--lang")) {
            value = args.value(i + 1);
            // A trailing "--lang" with nothing after it removes just itself; value stays empty and
            // is reported as "(none)".
            width = i + 1 < args.size() ? 2 : 1;
        } else if (args.at(i).startsWith(QStringLiteral("--lang="))) {
            // Skips the seven characters of "--lang=".
            value = args.at(i).mid(7);
            width = 1;
        } else {
            ++i;
            continue;
        }
        const auto parsed = parseCode(value);
        if (parsed)
            chosen = parsed;
        else if (bad)
            *bad = value.isEmpty() ? QStringLiteral("(none)") : value;
        args.remove(i, width);
    }
    return chosen;
}

QString settingsPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("zelt-service/zelt-service.ini"));
}

std::optional<Language> keptChoice(const QString &settingsFile)
{
    const QSettings s(settingsFile, QSettings::IniFormat);
    // A missing or unrecognised entry gives nullopt, so choose falls through to the locale.
    return parseCode(s.value(kLanguageKey).toString());
}

void keepChoice(const QString &settingsFile, Language l)
{
    QSettings s(settingsFile, QSettings::IniFormat);
    s.setValue(kLanguageKey, code(l));
}

Translations::Translations() = default;

Translations::~Translations()
{
    // The translators are unregistered before the unique_ptrs delete them, so the application is
    // not left pointing at deleted objects.
    removeAll();
}

void Translations::removeAll()
{
    for (auto &t : installed_)
        QCoreApplication::removeTranslator(t.get());
    installed_.clear();
}

bool Translations::install(Language l, QString *problem)
{
    // Removing first keeps a second install from stacking one language's translators on top of
    // another's.
    removeAll();
    current_ = l;
    // Dates, numbers and sizes (Qt's file dialog: "КБ", not "KiB") in the language chosen.
    QLocale::setDefault(l == Language::English ? QLocale(QLocale::English, QLocale::UnitedStates)
                                               : QLocale(QLocale::Russian, QLocale::Russia));
    // A translator is kept and installed only if it loaded; installed_ owns it from then on.
    const auto load = [this](const QString &name, const QString &dir) {
        auto t = std::make_unique<QTranslator>();
        if (!t->load(name, dir))
            return false;
        QCoreApplication::installTranslator(t.get());
        installed_.push_back(std::move(t));
        return true;
    };
    if (l == Language::Russian) {
        // Standard buttons, file dialogs and Qt's messages in Russian; the serial port's
        // error texts ("Ошибка чтения с устройства") as well.
        const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Both files are attempted even when the first fails; whichever did load stays installed
        // although false is returned.
        const bool base = load(QStringLiteral("qtbase_ru"), dir);
        const bool serial = load(QStringLiteral("qtserialport_ru"), dir);
        if (!base || !serial) {
            if (problem)
                *problem = QStringLiteral("%1 not found in %2")
                               .arg(base ? QStringLiteral("qtserialport_ru") : QStringLiteral("qtbase_ru"), dir);
            return false;
        }
        return true;
    }
    // The path is a Qt resource, so the English file is built into the program and needs no
    // directory.
    if (!load(QStringLiteral(":/zelt/i18n/zelt-service_en.qm"), QString())) {
        if (problem)
            *problem = QStringLiteral("the English translation is missing from the program");
        return false;
    }
    return true;
}

Language setUp(const std::optional<Language> &option, bool keep, Translations &translations)
{
    const QString file = settingsPath();
    // The first non-empty of LC_ALL, LC_MESSAGES and LANG is used, in the usual POSIX order of
    // precedence.
    QString locale = qEnvironmentVariable("LC_ALL");
    if (locale.isEmpty())
        locale = qEnvironmentVariable("LC_MESSAGES");
    if (locale.isEmpty())
        locale = qEnvironmentVariable("LANG");
    const Language l = choose(option, keptChoice(file), locale);
    // Only an explicit option is written back, and only with keep; a kept or locale-derived choice
    // is never rewritten.
    if (option && keep)
        keepChoice(file, l);
    QString problem;
    // A failed load is only reported; the chosen language is still returned and the program runs
    // on.
    if (!translations.install(l, &problem))
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(problem));
    return l;
}

} // namespace zelt::lang

/*
 * Turns UTF-8 INI text into an ordered list of sections, each holding its entries and the line
 * numbers they came from. On the first syntax error it fills the error and stops. parse walks the
 * lines once: each header appends a section, and each key goes to the last section. find and the
 * duplicate checks scan linearly, and withoutComment strips inline comments from headers and
 * values.
 */
#include "IniFile.h"

#include <QStringDecoder>

namespace zelt::gateway {

// Linear scan that returns the first entry with exactly this key (case-sensitive), or nullptr.
// parse rejects repeated keys within a section, so there is at most one match.
const IniEntry *IniSection::find(const QString &key) const
{
    for (const IniEntry &e : entries)
        if (e.key == key)
            return &e;
    return nullptr;
}

namespace {

// Cuts an inline comment: ';' or '#' that follows a blank (or starts the value).
QString withoutComment(const QString &value)
{
    // A marker counts only at index 0 or after whitespace. So "5 ;x" gives "5 ", which the caller
    // trims, while "a;b" stays whole.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if ((c == u';' || c == u'#') && (i == 0 || value.at(i - 1).isSpace()))
            return value.left(i);
    }
    return value;
}

} // namespace

std::optional<IniFile> IniFile::parse(const QByteArray &text, IniError *error)
{
    auto fail = [&](int line, const QString &message, const QString &key = QString()) -> std::optional<IniFile> {
        if (error)
            *error = {line, message, key};
        return std::nullopt;
    };
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString decoded = utf8(text);
    if (utf8.hasError())
        return fail(0, QStringLiteral("the file is not UTF-8 text"));
    if (decoded.startsWith(QChar(0xFEFF)))
        decoded.remove(0, 1);
    IniFile file;
    const QStringList lines = decoded.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString line = lines.at(i);
        // Splitting on LF and then chopping a trailing CR accepts both LF and CRLF files.
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            const QString head = withoutComment(trimmed).trimmed();
            // Rejects "[name" without a closing bracket, and the empty "[]", whose size is 2.
            if (!head.endsWith(u']') || head.size() < 3)
                return fail(lineNo, QStringLiteral("a section header is written [name]"));
            const QString name = head.mid(1, head.size() - 2).trimmed();
            for (const IniSection &s : std::as_const(file.sections))
                if (s.name == name)
                    return fail(lineNo, QStringLiteral("section [%1] appears twice (first on line %2)").arg(name).arg(s.line));
            file.sections.append({name, lineNo, {}});
            continue;
        }
        const qsizetype eq = trimmed.indexOf(u'=');
        // indexOf gives -1 when there is no '=' and 0 for an empty key such as "= 5"; both are
        // errors.
        if (eq <= 0)
            return fail(lineNo, QStringLiteral("expected key = value"));
        if (file.sections.isEmpty())
            return fail(lineNo, QStringLiteral("a key before the first [section]"));
        const QString key = trimmed.left(eq).trimmed();
        // The untrimmed text after '=' goes to withoutComment. So "key =;x" yields an empty value,
        // because the marker sits at index 0.
        const QString value = withoutComment(trimmed.mid(eq + 1)).trimmed();
        IniSection &section = file.sections.last();
        if (const IniEntry *earlier = section.find(key))
            return fail(lineNo, QStringLiteral("given twice in [%1] (first on line %2)").arg(section.name).arg(earlier->line), key);
        section.entries.append({key, value, lineNo});
    }
    return file;
}

} // namespace zelt::gateway

/*
 * Escapes C0 controls, DEL and C1 controls as \x plus two hex digits, optionally keeping line
 * feeds. For example, ESC (0x1B) becomes \x1b.
 */
#include "TerminalText.h"

namespace zelt::cli {

namespace {

bool isControl(char16_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

QString escape(const QString &text, bool keepLines)
{
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        // keepLines spares only \n; \r and \t are still escaped.
        if (isControl(c) && !(keepLines && c == u'\n'))
            out += QStringLiteral("\\x%1").arg(int(c), 2, 16, QLatin1Char('0'));
        else
            out += ch;
    }
    return out;
}

} // namespace

QString escapeControls(const QString &text)
{
    return escape(text, false);
}

QString escapeControlsKeepLines(const QString &text)
{
    return escape(text, true);
}

} // namespace zelt::cli

/*
 * Keeps design data as an ordered list of key/value pairs and converts it to and from a line-based
 * text form. fromFile reads the file and builds a resolver that loads file(...) values from the
 * same folder. It passes the text to fromText, which parses each line through parseValue and
 * stores it with write. toText walks the items in insertion order and prints each in the form
 * parseValue reads back. Typed reads look keys up through find and return the caller's default
 * when the stored type differs.
 */
#include "controls/ToolBarvsBag.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace {

// Largest design file or embedded byte value accepted.
constexpr qint64 MaxDesignBytes = 32 * 1024 * 1024;

// Doubles each inner quote and wraps the whole in quotes, so readQuoted gives back the same text;
// a"b becomes "a""b".
QString quote(const QString& s)
{
    QString q = s;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Reads a quoted string starting at s[pos] == '"'; pos ends after the closing quote.
bool readQuoted(const QString& s, int& pos, QString& out)
{
    if (pos >= s.size() || s[pos] != QLatin1Char('"')) return false;
    out.clear();
    for (int i = pos + 1; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('"')) {
            // A doubled quote stands for one literal quote; a single quote closes the string.
            if (i + 1 < s.size() && s[i + 1] == QLatin1Char('"')) {
                out += QLatin1Char('"');
                ++i;
                continue;
            }
            pos = i + 1;
            return true;
        }
        out += s[i];
    }
    // No closing quote was found, so this fails and pos is left where it was.
    return false;
}

// Reads "&H" hexadecimal (optional trailing "&") up to 32 bits and reinterprets it as signed, or a
// decimal that must fit int32.
bool parseLong(const QString& t, int32_t& out)
{
    QString s = t.trimmed();
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        s = s.mid(2);
        if (s.endsWith(QLatin1Char('&'))) s.chop(1);
        bool ok = false;
        const qulonglong v = s.toULongLong(&ok, 16);
        // &HFFFFFFFF is 4294967295 and is stored as -1; nine or more significant hex digits fail.
        if (!ok || v > 0xFFFFFFFFull) return false;
        out = static_cast<int32_t>(static_cast<uint32_t>(v));
        return true;
    }
    bool ok = false;
    const qlonglong v = s.toLongLong(&ok, 10);
    if (!ok || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int32_t>(v);
    return true;
}

// The family must be quoted, then comes a size above 0 and at most 1000 points, then only the four
// style words; any other word rejects the whole font.
bool parseFont(const QString& inner, QFont& font)
{
    int pos = 0;
    QString family;
    const QString s = inner.trimmed();
    if (!readQuoted(s, pos, family)) return false;
    const QStringList rest = s.mid(pos).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (rest.isEmpty()) return false;
    bool ok = false;
    const double size = rest[0].trimmed().toDouble(&ok);
    // The negated test also rejects NaN.
    if (!ok || !(size > 0) || size > 1000) return false;
    font = QFont(family);
    font.setPointSizeF(size);
    for (int i = 1; i < rest.size(); ++i) {
        const QString w = rest[i].trimmed().toLower();
        if (w == QLatin1String("bold")) font.setBold(true);
        else if (w == QLatin1String("italic")) font.setItalic(true);
        else if (w == QLatin1String("underline")) font.setUnderline(true);
        else if (w == QLatin1String("strikeout")) font.setStrikeOut(true);
        else return false;
    }
    return true;
}

QString fontText(const QFont& f)
{
    // Six significant digits are enough for the size to read back through parseFont.
    QString t = QStringLiteral("font(%1, %2").arg(quote(f.family()), QString::number(f.pointSizeF(), 'g', 6));
    if (f.bold()) t += QLatin1String(", bold");
    if (f.italic()) t += QLatin1String(", italic");
    if (f.underline()) t += QLatin1String(", underline");
    if (f.strikeOut()) t += QLatin1String(", strikeout");
    return t + QLatin1Char(')');
}

// The order of tests matters: string, boolean, font, file, bytes, then integer before float, so
// "12" is always an integer.
bool parseValue(const QString& text, const ToolBarvsBag::FileResolver& files, QVariant& out)
{
    const QString v = text.trimmed();
    if (v.isEmpty()) return false;
    if (v.startsWith(QLatin1Char('"'))) {
        int pos = 0;
        QString s;
        // Any text after the closing quote rejects the value.
        if (!readQuoted(v, pos, s) || !v.mid(pos).trimmed().isEmpty()) return false;
        out = s;
        return true;
    }
    if (v.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
        out = true;
        return true;
    }
    if (v.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
        out = false;
        return true;
    }
    auto call = [&](const char* name, QString& inner) {
        const QString prefix = QLatin1String(name) + QLatin1Char('(');
        if (!v.startsWith(prefix, Qt::CaseInsensitive) || !v.endsWith(QLatin1Char(')'))) return false;
        inner = v.mid(prefix.size(), v.size() - prefix.size() - 1);
        return true;
    };
    QString inner;
    if (call("font", inner)) {
        QFont f;
        if (!parseFont(inner, f)) return false;
        out = f;
        return true;
    }
    if (call("file", inner)) {
        int pos = 0;
        QString name;
        const QString s = inner.trimmed();
        // Without a resolver a file(...) value fails the line; a resolver that finds nothing still
        // yields an accepted empty byte array.
        if (!readQuoted(s, pos, name) || !files) return false;
        out = files(name);
        return true;
    }
    if (call("bytes", inner)) {
        // Any character outside base64 rejects the value instead of being skipped.
        const auto r = QByteArray::fromBase64Encoding(inner.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!r) return false;
        out = *r;
        return true;
    }
    int32_t n = 0;
    if (parseLong(v, n)) {
        out = n;
        return true;
    }
    bool ok = false;
    const float f = v.toFloat(&ok);
    if (ok) {
        out = f;
        return true;
    }
    return false;
}

}  // namespace

// Linear search with case-insensitive comparison; since write replaces matching keys, at most one
// entry matches.
int ToolBarvsBag::find(const QString& key) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].first.compare(key, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

bool ToolBarvsBag::contains(const QString& key) const { return find(key) >= 0; }

QVariant ToolBarvsBag::value(const QString& key) const
{
    const int i = find(key);
    return i < 0 ? QVariant() : m_items[size_t(i)].second;
}

int32_t ToolBarvsBag::readLong(const QString& key, int32_t def) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
    case QMetaType::Int: return v.toInt();
    // Booleans read as -1 for true and 0 for false; floats and strings fall back to def.
    case QMetaType::Bool: return v.toBool() ? -1 : 0;
    default: return def;
    }
}

bool ToolBarvsBag::readBool(const QString& key, bool def) const
{
    const QVariant v = value(key);
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    // Any nonzero integer counts as true.
    if (v.typeId() == QMetaType::Int) return v.toInt() != 0;
    return def;
}

QString ToolBarvsBag::readString(const QString& key, const QString& def) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QString ? v.toString() : def;
}

QFont ToolBarvsBag::readFont(const QString& key, const QFont& def) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QFont ? v.value<QFont>() : def;
}

QByteArray ToolBarvsBag::readBytes(const QString& key) const
{
    const QVariant v = value(key);
    return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

void ToolBarvsBag::write(const QString& key, const QVariant& v)
{
    const int i = find(key);
    // Replacing keeps the entry's position and the key's first spelling.
    if (i >= 0) m_items[size_t(i)].second = v;
    else m_items.emplace_back(key, v);
}

void ToolBarvsBag::write(const QString& key, const QVariant& v, const QVariant& def)
{
    // An equal value is not written, and an entry already stored under the key is left untouched
    // rather than removed.
    if (v == def) return;
    write(key, v);
}

QString ToolBarvsBag::toText() const
{
    QString out;
    for (const auto& [key, v] : m_items) {
        QString t;
        switch (v.typeId()) {
        case QMetaType::QString: t = quote(v.toString()); break;
        case QMetaType::Bool: t = v.toBool() ? QStringLiteral("True") : QStringLiteral("False"); break;
        case QMetaType::Int: {
            const int32_t n = v.toInt();
            // Negative values whose top byte is 0x80 print as eight-digit hex, so -2147483633
            // becomes &H8000000F; all others print in decimal.
            t = n < 0 && (uint32_t(n) & 0xFF000000u) == 0x80000000u
                    ? QStringLiteral("&H%1").arg(uint32_t(n), 8, 16, QLatin1Char('0')).toUpper()
                    : QString::number(n);
            break;
        }
        case QMetaType::Float:
        case QMetaType::Double: {
            t = QString::number(v.toDouble(), 'g', 8);
            // A whole number such as 8 gets ".0" so parseValue reads it back as a float, not an
            // integer.
            if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e'))) t += QLatin1String(".0");
            break;
        }
        case QMetaType::QFont: t = fontText(v.value<QFont>()); break;
        case QMetaType::QByteArray: t = QStringLiteral("bytes(%1)").arg(QString::fromLatin1(v.toByteArray().toBase64())); break;
        // Types with no text form are left out without notice.
        default: continue;
        }
        out += key + QLatin1String(" = ") + t + QLatin1Char('\n');
    }
    return out;
}

ToolBarvsBag ToolBarvsBag::fromText(const QString& text, const FileResolver& files, int* badLines)
{
    ToolBarvsBag bag;
    int bad = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Trimming also drops the carriage return of CRLF line ends.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const int eq = line.indexOf(QLatin1Char('='));
        QVariant v;
        // eq > 0 requires a key before "="; a line with no "=" or starting with it gives an empty
        // key and is counted bad.
        const QString key = eq > 0 ? line.left(eq).trimmed() : QString();
        if (key.isEmpty() || key.contains(QLatin1Char(' ')) || !parseValue(line.mid(eq + 1), files, v)) {
            ++bad;
            continue;
        }
        // A repeated key replaces the earlier value, so the last line wins.
        bag.write(key, v);
    }
    if (badLines) *badLines = bad;
    return bag;
}

bool ToolBarvsBag::fromFile(const QString& path, ToolBarvsBag& bag)
{
    QFile f(path);
    // A file over MaxDesignBytes fails the same way as one that cannot be opened.
    if (!f.open(QIODevice::ReadOnly) || f.size() > MaxDesignBytes) return false;
    const QString folder = QFileInfo(path).path();
    auto files = [folder](const QString& name) -> QByteArray {
        // Names containing ".." resolve to empty bytes, so file(...) only reads below the design
        // file's folder.
        if (name.contains(QLatin1String(".."))) return QByteArray();
        QFile g(folder + QLatin1Char('/') + name);
        if (!g.open(QIODevice::ReadOnly) || g.size() > MaxDesignBytes) return QByteArray();
        return g.readAll();
    };
    // Lines that fail to parse do not fail the load; once the file was read the result is true and
    // the bad-line count is not asked for.
    bag = fromText(QString::fromUtf8(f.readAll()), files);
    return true;
}

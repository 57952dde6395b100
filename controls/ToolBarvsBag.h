#pragma once
// Design data of a control: named, typed values (the control's property bag), kept in the
// embedded resources as readable text. Keys match without regard to letter case.
//
// Text form, one value a line ("#" starts a comment line):
//   key = "text"                   string ("" inside stands for one quote)
//   key = 12 | -1 | &H8000000F     32-bit integer (decimal or hexadecimal)
//   key = 8.25                     single
//   key = True | False             boolean
//   key = font("Verdana", 9)       font: family, size in points, optional bold/italic/underline/strikeout
//   key = file("ToolBarvs1.png")   bytes of a file beside the design file
//   key = bytes(iVBORw0...)        bytes in base64
#include <QByteArray>
#include <QFont>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class ToolBarvsBag {
public:
    // Reads a file's bytes by the name a file(...) value gives; empty when there is none.
    using FileResolver = std::function<QByteArray(const QString& name)>;

    bool contains(const QString& key) const;
    // The stored value, or an invalid QVariant when the key is missing.
    QVariant value(const QString& key) const;
    // Typed reads: the default when the key is missing or holds another kind of value.
    int32_t readLong(const QString& key, int32_t def) const;
    bool readBool(const QString& key, bool def) const;
    QString readString(const QString& key, const QString& def) const;
    QFont readFont(const QString& key, const QFont& def) const;
    QByteArray readBytes(const QString& key) const;

    // Stores a value (replacing one of the same key, keeping its place).
    void write(const QString& key, const QVariant& v);
    // Stores the value unless it equals the default.
    void write(const QString& key, const QVariant& v, const QVariant& def);

    const std::vector<std::pair<QString, QVariant>>& items() const { return m_items; }
    void clear() { m_items.clear(); }

    QString toText() const;
    // Parses the text form; lines that do not parse are skipped and counted in `badLines`.
    static ToolBarvsBag fromText(const QString& text, const FileResolver& files = {}, int* badLines = nullptr);
    // Reads a design file (a resource path such as ":/toolbar/ToolBarvs1.design"); file(...)
    // values are read beside it. False when the file cannot be read.
    static bool fromFile(const QString& path, ToolBarvsBag& bag);

private:
    int find(const QString& key) const;
    std::vector<std::pair<QString, QVariant>> m_items;
};

// ToolBarvs: records, strings, design data and the public members.
#include "controls/ToolBarvs.h"

#include "controls/ToolBarvsBag.h"
#include "imaging/ModMisc.h"
#include "platform/MessageBox.h"
#include "platform/Numeric.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPainter>
#include <QPalette>

namespace {

// Namespace-scope, so one value is shared by every toolbar; MenuClick hands it out once and clears
// it.
QString g_clickedEntry;  // program-wide, cleared at every press
QString g_imageFolder;   // where AddImage reads its files; empty: the program folder

// The built-in main-bar set AddImage puts into the button strings.
const char* const MainButtons[] = {
    "1,Y,New,,New,0,-1,0",  "2,Y,,,Open,0,-1,0",   "3,Y,,,Import,0,0,0",
    "4,Y,,,Save,0,0,0",     "5,1,,,,0,-1,0",       "6,Y,,,Undo,0,0,0",
    "7,Y,,,Redo,0,0,0",     "8,1,,,,0,-1,0",       "9,Y,,,Zoom In,0,0,0",
    "10,Y,,,Zoom Out,0,0,0", "11,Y,Original Size,,Original Size,1,0,1", "12,1,,,,0,-1,0",
    "13,Y,Icon Library,,Icon Library,0,-1,0",
};

// Parses the trimmed field as a number: " 3 " gives 3, and empty or non-numeric text gives 0, so
// missing fields default to 0.
int16_t toInt16(const QString& s)
{
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    return ok ? num::CInt(v) : int16_t(0);
}

// The flat strip the toolbar shows above a vertical button column.
class InnerTitle : public QWidget {
public:
    explicit InnerTitle(QWidget* parent) : QWidget(parent)
    {
        // Transparent to the mouse so clicks over the strip reach the toolbar beneath;
        // ReadProperties shows it only for direction 1.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter g(this);
        g.fillRect(rect(), QColor(210, 215, 220));
        g.setPen(QColor(217, 217, 217));
        g.drawLine(0, height() - 2, width(), height() - 2);
    }
};

}  // namespace

// Fields in order: id, kind, caption, extra, tooltip, toggle, enabled, entry count; absent
// trailing fields become empty or 0. Example: "11,Y,Original Size,,Original Size,1,0,1" gives
// toggle 1 and so pressed, enabled 0 and one entry. A comma inside a caption shifts every later
// field.
ToolButton ParseButtonString(const QString& s)
{
    const QStringList f = s.split(QLatin1Char(','));
    auto field = [&f](int k) { return k < f.size() ? f[k] : QString(); };
    ToolButton b;
    b.id = toInt16(field(0));
    b.kind = field(1);
    b.caption = field(2);
    b.extra = field(3);
    b.tooltip = field(4);
    b.toggle = toInt16(field(5));
    b.enabled = toInt16(field(6));
    // Clamped so the entry count can index a button's slots in m_menuStrings and entries without
    // passing MaxEntries.
    b.entryCount = std::clamp<int16_t>(toInt16(field(7)), 0, ToolButton::MaxEntries);
    b.pressed = b.toggle == 1;
    return b;
}

// Fields: id, caption, text, enabled, visible, the same order GetMenus writes; an empty string
// gives a default item.
ToolMenuItem ParseEntryString(const QString& s)
{
    ToolMenuItem m;
    if (s.isEmpty()) return m;
    const QStringList f = s.split(QLatin1Char(','));
    auto field = [&f](int k) { return k < f.size() ? f[k] : QString(); };
    m.id = toInt16(field(0));
    m.caption = field(1);
    m.text = field(2);
    m.enabled = toInt16(field(3));
    m.visible = toInt16(field(4));
    return m;
}

QString MenuKey(int i, int j)
{
    // Joins i * 10 and j as text: button 1, entry 2 gives "MUTA102", and button 0, entry 5 gives
    // "MUTA05".
    return QStringLiteral("MUTA") + QString::number(i * 10) + QString::number(j);
}

ToolBarvs::ToolBarvs(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(20, 20);
    QFont f(QStringLiteral("Verdana"));
    f.setPointSizeF(9);
    // Set only across setFont so this change is marked quiet; setFontSize leaves it clear and
    // relies on the font change to repaint.
    m_quietFontChange = true;
    setFont(f);
    m_quietFontChange = false;
    m_strip.ResetFill();
    m_title = new InnerTitle(this);
    // Inset by 2 on each side; max keeps the width from going negative while the widget is still
    // small.
    m_title->setGeometry(2, 1, std::max(0, width() - 4), 17);
    // HoverPoll runs every 50 ms for the widget's whole life; the destructor stops it.
    m_hoverTimer.setInterval(50);
    connect(&m_hoverTimer, &QTimer::timeout, this, &ToolBarvs::HoverPoll);
    m_hoverTimer.start();
}

ToolBarvs::~ToolBarvs() { m_hoverTimer.stop(); }

QColor ToolBarvs::OleToColor(int32_t ole)
{
    const uint32_t v = uint32_t(ole);
    // The top bit marks a system colour whose low byte selects a palette role; roles not listed
    // fall back to the button colour.
    if (v & 0x80000000u) {
        const QPalette pal = QApplication::palette();
        switch (v & 0xFFu) {
        case 0x05: return pal.color(QPalette::Base);
        case 0x08: return pal.color(QPalette::Text);
        case 0x0D: return pal.color(QPalette::Highlight);
        case 0x0E: return pal.color(QPalette::HighlightedText);
        case 0x10: return pal.color(QPalette::Mid);
        case 0x12: return pal.color(QPalette::ButtonText);
        case 0x14: return pal.color(QPalette::Light);
        default: return pal.color(QPalette::Button);
        }
    }
    // Otherwise the low byte is red, then green, then blue: 0x00FF8000 gives red 0x00, green 0x80,
    // blue 0xFF.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// ---- design data --------------------------------------------------------------------

void ToolBarvs::ReadProperties(const ToolBarvsBag& bag)
{
    setEnabled(bag.readBool(QStringLiteral("ENB"), true));
    m_backColor = bag.readLong(QStringLiteral("BackColor"), m_backColor);
    m_direction = bag.readLong(QStringLiteral("DEC"), 0);
    // Clamped first, because the loop below reads one BUTA key per button.
    m_buttonCounts = std::clamp(bag.readLong(QStringLiteral("BC"), 0), 0, MaxButtons);
    m_quietFontChange = true;
    setFont(bag.readFont(QStringLiteral("FONT"), font()));
    m_quietFontChange = false;
    m_fontColor = bag.readLong(QStringLiteral("FCOL"), 0);
    m_styles = bag.readLong(QStringLiteral("STY"), 0);
    m_icoW = bag.readLong(QStringLiteral("ISW"), 32);
    m_icoH = bag.readLong(QStringLiteral("ISH"), 32);
    m_imageFiles = bag.readString(QStringLiteral("FILE"), QString());

    // Both tables are cleared so strings from an earlier design cannot outlive a smaller button
    // count.
    m_buttonStrings = QStringList();
    std::fill(m_menuStrings.begin(), m_menuStrings.end(), QString());
    for (int i = 0; i < m_buttonCounts; ++i) {
        const QString s = bag.readString(QStringLiteral("BUTA") + QString::number(i), QString());
        m_buttonStrings.append(s);
        if (i >= MaxMenuButtons) continue;
        // Which menu keys to read comes from the entry count inside the button's own string.
        const int count = ParseButtonString(s).entryCount;
        for (int j = 0; j < count; ++j)
            m_menuStrings[size_t(i) * ToolButton::MaxEntries + j] = bag.readString(MenuKey(i, j), QString());
    }

    m_strip.GetImageSize(m_icoW, m_icoH);
    if (bag.contains(QStringLiteral("IMG"))) m_strip.LoadStream(bag.readBytes(QStringLiteral("IMG")));
    m_title->setVisible(m_direction == 1);
    // Records are rebuilt from the new strings before drawing.
    Parse();
    DrawButtons(false);
}

void ToolBarvs::WriteProperties(ToolBarvsBag& bag) const
{
    bag.write(QStringLiteral("ENB"), isEnabled(), true);
    bag.write(QStringLiteral("BackColor"), m_backColor);
    bag.write(QStringLiteral("DEC"), m_direction, 0);
    bag.write(QStringLiteral("BC"), m_buttonCounts);
    bag.write(QStringLiteral("ISW"), m_icoW);
    bag.write(QStringLiteral("ISH"), m_icoH);
    bag.write(QStringLiteral("FONT"), font());
    bag.write(QStringLiteral("FCOL"), m_fontColor);
    bag.write(QStringLiteral("FILE"), m_imageFiles);
    bag.write(QStringLiteral("STY"), m_styles, 0);
    // With no buttons, neither the image nor any button or menu string is written.
    if (m_buttonCounts <= 0) return;
    QByteArray img;
    // The image is written only when QuitSaveStream returns 1.
    if (m_strip.QuitSaveStream(img) == 1) bag.write(QStringLiteral("IMG"), img);
    for (int i = 0; i < m_buttonCounts; ++i) {
        bag.write(QStringLiteral("BUTA") + QString::number(i), i < m_buttonStrings.size() ? m_buttonStrings[i] : QString());
        if (i >= MaxMenuButtons || size_t(i) >= m_records.size()) continue;
        // Entry counts come from the parsed records, so a button with no record writes no menu
        // keys.
        for (int j = 0; j < m_records[size_t(i)].entryCount; ++j)
            bag.write(MenuKey(i, j), m_menuStrings[size_t(i) * ToolButton::MaxEntries + j]);
    }
}

QString ToolBarvs::DesignPath(const QString& key)
{
    return QStringLiteral(":/toolbar/") + key + QStringLiteral(".design");
}

bool ToolBarvs::LoadDesign(const QString& key)
{
    // An empty key falls back to the widget's object name; with neither, nothing is loaded.
    const QString name = key.isEmpty() ? objectName() : key;
    if (name.isEmpty()) return false;
    ToolBarvsBag bag;
    if (!ToolBarvsBag::fromFile(DesignPath(name), bag)) return false;
    // An unnamed widget takes the key as its name, so a later LoadDesign with an empty key finds
    // the same file.
    if (objectName().isEmpty()) setObjectName(name);
    ReadProperties(bag);
    return true;
}

// ---- parse ----------------------------------------------------------------------------

void ToolBarvs::Parse()
{
    // With no buttons, the previous records and rects stay as they were.
    if (m_buttonCounts < 1) return;
    m_records.assign(size_t(m_buttonCounts), ToolButton());
    m_rects.assign(size_t(m_buttonCounts), QRectF());
    ApplyStyle();
    for (int i = 0; i < m_buttonCounts; ++i) {
        ToolButton& b = m_records[size_t(i)];
        b = ParseButtonString(i < m_buttonStrings.size() ? m_buttonStrings[i] : QString());
        if (i >= MaxMenuButtons) continue;
        for (int j = 0; j < b.entryCount; ++j) {
            const QString& e = m_menuStrings[size_t(i) * ToolButton::MaxEntries + j];
            if (!e.isEmpty()) b.entries[size_t(j)] = ParseEntryString(e);
        }
    }
    // Indices that now point past the last button are reset: hover to none, current to the first
    // button.
    if (m_hoverIndex >= m_buttonCounts) m_hoverIndex = -1;
    if (m_currentIndex >= m_buttonCounts) m_currentIndex = 0;
}

// ---- public members -------------------------------------------------------------------

bool ToolBarvs::validIndex(int16_t Index) const
{
    // Index is 1-based and must also have a parsed record, since setButtonCounts changes the count
    // without parsing.
    return Index >= 1 && Index <= m_buttonCounts && size_t(Index) <= m_records.size();
}

ToolButton* ToolBarvs::record(int16_t Index) { return validIndex(Index) ? &m_records[size_t(Index - 1)] : nullptr; }

const ToolButton* ToolBarvs::record(int16_t Index) const
{
    return validIndex(Index) ? &m_records[size_t(Index - 1)] : nullptr;
}

int16_t ToolBarvs::SetButtonCaptions(int16_t Index, const QString& Captions)
{
    // An invalid index is ignored; like the other public members, this always returns 0.
    if (ToolButton* b = record(Index)) {
        b->caption = Captions;
        DrawButtons(false);
    }
    return 0;
}

int16_t ToolBarvs::SetButtonToolTip(int16_t Index, const QString& ToolTips)
{
    if (ToolButton* b = record(Index)) {
        b->tooltip = ToolTips;
        DrawButtons(false);
    }
    return 0;
}

int16_t ToolBarvs::AddButtonMenus(int16_t Index, int16_t MenuIndex, const QString& Captions, bool Enables,
                                  bool Visible)
{
    ToolButton* b = record(Index);
    if (!b) return 0;
    const int n = b->entryCount;
    // MenuIndex equal to the count appends (as designed); beyond count + 1 appends too.
    const bool append = n == 0 || MenuIndex == n || MenuIndex > n;
    // With 3 entries, MenuIndex 2 gives pos 1: entries 1 and 2 move up to slots 2 and 3 with ids 3
    // and 4, and the new entry gets id 2. MenuIndex 0 gives pos -1 and shows the error.
    const int pos = append ? n : MenuIndex - 1;
    // A full list also shows the error, since shifting would write past the last slot.
    if (pos < 0 || pos >= ToolButton::MaxEntries || n >= ToolButton::MaxEntries) {
        platform::MsgBox(QStringLiteral("Error menu index."), platform::MsgOkOnly);
        return 0;
    }
    for (int k = n - 1; k >= pos; --k) {
        b->entries[size_t(k + 1)] = b->entries[size_t(k)];
        b->entries[size_t(k + 1)].id = int16_t(k + 2);
    }
    ToolMenuItem& e = b->entries[size_t(pos)];
    e = ToolMenuItem();
    e.id = int16_t(pos + 1);
    e.caption = Captions;
    e.enabled = Enables ? 1 : 0;
    e.visible = Visible ? 1 : 0;
    b->entryCount = int16_t(n + 1);
    DrawButtons(false);
    return 0;
}

int16_t ToolBarvs::ChangeMenuState(int16_t Index, const QString& OriginalCaption, const QString& Captions,
                                   bool Enables, bool Visible)
{
    ToolButton* b = record(Index);
    if (!b) return 0;
    for (int j = 0; j < b->entryCount; ++j) {
        ToolMenuItem& e = b->entries[size_t(j)];
        // Every entry with the matching caption changes, not only the first; nothing is redrawn.
        if (e.caption != OriginalCaption) continue;
        e.caption = Captions;
        e.enabled = Enables ? 1 : 0;
        e.visible = Visible ? 1 : 0;
    }
    return 0;
}

void ToolBarvs::RefreshGO() { DrawButtons(false); }

bool ToolBarvs::GetButtonPressState(int16_t Index) const
{
    const ToolButton* b = record(Index);
    return b && b->pressed;
}

void ToolBarvs::SetButtonPressState(int16_t Index, bool isPress)
{
    if (ToolButton* b = record(Index)) b->pressed = isPress;
}

bool ToolBarvs::GetButtonEnable(int16_t Index) const
{
    const ToolButton* b = record(Index);
    return b && b->enabled != 0;
}

void ToolBarvs::SetButtonEnable(int16_t Index, bool isEnable)
{
    ToolButton* b = record(Index);
    // Enabled is stored as -1, the value the built-in button strings carry for enabled buttons.
    const int16_t enabled = isEnable ? -1 : 0;
    if (!b || b->enabled == enabled) return;
    b->enabled = enabled;
    DrawButtons(false);
}

void ToolBarvs::setButtonArray(const QStringList& strings)
{
    m_buttonStrings = strings;
    // The records are rebuilt but not redrawn.
    Parse();
}

void ToolBarvs::setMenuArray(const MenuTable& table)
{
    // Bounded by the button count, the parsed records and MaxMenuButtons, so each row lands inside
    // m_menuStrings.
    const size_t buttons = std::min<size_t>(std::min<size_t>(size_t(std::max(m_buttonCounts, 0)), m_records.size()),
                                            size_t(MaxMenuButtons));
    for (size_t i = 0; i < buttons && i < table.size(); ++i) {
        const int count = m_records[i].entryCount;
        // Filled only up to each button's current entry count; the table cannot add entries.
        for (int j = 0; j < count && size_t(j) < table[i].size(); ++j)
            m_menuStrings[i * ToolButton::MaxEntries + size_t(j)] = table[i][size_t(j)];
    }
    Parse();
}

void ToolBarvs::GetMenus(MenuTable& mArray) const
{
    for (size_t i = 0; i < m_records.size() && i < mArray.size(); ++i) {
        const ToolButton& b = m_records[i];
        for (int j = 0; j < b.entryCount && size_t(j) < mArray[i].size(); ++j) {
            const ToolMenuItem& e = b.entries[size_t(j)];
            // caption and text fill %2 and %3 in one arg call, so a percent sign inside the
            // caption is not taken for a later placeholder.
            mArray[i][size_t(j)] = QStringLiteral("%1,%2,%3,%4,%5")
                                       .arg(e.id)
                                       .arg(e.caption, e.text)
                                       .arg(e.enabled)
                                       .arg(e.visible);
        }
    }
}

// Records are not rebuilt here; validIndex still checks the old records.
void ToolBarvs::setButtonCounts(int32_t n) { m_buttonCounts = std::clamp(n, 0, MaxButtons); }

void ToolBarvs::setStyles(int32_t v)
{
    m_styles = v;
    ApplyStyle();
    Parse();
    DrawButtons(false);
}

void ToolBarvs::setIcoSizeW(int32_t v)
{
    m_icoW = v;
    Parse();
}

void ToolBarvs::setIcoSizeH(int32_t v)
{
    m_icoH = v;
    Parse();
}

void ToolBarvs::setFontName(const QString& name)
{
    QFont f = font();
    f.setFamily(name);
    m_quietFontChange = true;
    setFont(f);
    m_quietFontChange = false;
}

int16_t ToolBarvs::FontSize() const { return num::CInt(font().pointSizeF()); }

void ToolBarvs::setFontSize(int16_t size)
{
    if (size <= 0) return;
    QFont f = font();
    f.setPointSizeF(size);
    setFont(f);  // repaints through the font change
}

void ToolBarvs::setFontColor(int32_t ole)
{
    m_fontColor = ole;
    DrawButtons(false);
}

void ToolBarvs::setBackColor(int32_t ole)
{
    m_backColor = ole;
    DrawButtons(false);
}

QByteArray ToolBarvs::nImage() const
{
    QByteArray bytes;
    m_strip.QuitSaveStream(bytes);
    return bytes;
}

void ToolBarvs::setnImage(const QByteArray& bytes)
{
    m_strip.LoadStream(bytes);
    m_strip.GetImageSize(m_icoW, m_icoH);
}

void ToolBarvs::setAddImage(const QString& list)
{
    if (list.isEmpty()) return;
    m_imageFiles = list;
    const QStringList files = list.split(QLatin1Char(','));
    const int count = std::max(m_buttonCounts, 0);
    m_buttonStrings = QStringList();  // a fresh array: only the main-bar set is filled in
    for (int i = 0; i < count; ++i) m_buttonStrings.append(QString());
    // At most the first 13 strings come from the built-in set; further buttons keep empty strings.
    for (int i = 0; i < int(std::size(MainButtons)) && i < count; ++i)
        m_buttonStrings[i] = QString::fromLatin1(MainButtons[i]);

    const QString folder = ModMisc::AddBackslash(g_imageFolder.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                         : g_imageFolder);
    // The strip starts over, so images loaded before are dropped.
    m_strip = ClsToolbar();
    m_strip.GetImageSize(m_icoW, m_icoH);
    m_strip.ResetFill();
    for (int i = 0; i < count; ++i) {
        // a list shorter than the buttons leaves the remaining cells empty
        const QString name = i < files.size() ? files[i] : QStringLiteral("1");
        // "1" goes through unchanged instead of being joined to the folder.
        m_strip.SaveToStream(name == QLatin1String("1") ? name : folder + name);
        QByteArray bytes;
        // Each cell is taken back in with LoadStream only when QuitSaveStream returns 1.
        if (m_strip.QuitSaveStream(bytes) == 1) m_strip.LoadStream(bytes);
    }
}

float ToolBarvs::refTopValue() const
{
    // No rect for the current button, for instance before the first Parse, gives 0.
    if (m_currentIndex < 0 || size_t(m_currentIndex) >= m_rects.size()) return 0;
    return float(num::CLng(m_rects[size_t(m_currentIndex)].top()));
}

void ToolBarvs::setButtonIndex(int32_t v)
{
    // Index is 1-based here and stored 0-based; out-of-range values leave the current button as it
    // is.
    if (v < 1 || v > m_buttonCounts) return;
    m_currentIndex = v - 1;
}

QString ToolBarvs::MenuClick()
{
    // Returns the entry once: the stored text is cleared, and hover is reset, as it is handed out.
    if (g_clickedEntry.isEmpty()) return QString();
    const QString text = g_clickedEntry;
    g_clickedEntry.clear();
    m_hoverIndex = -1;
    return text;
}

void ToolBarvs::setClickedEntry(const QString& text) { g_clickedEntry = text; }

void ToolBarvs::setImageFolder(const QString& folder) { g_imageFolder = folder; }

QRectF ToolBarvs::ButtonRect(int i) const
{
    // i is 0-based here, unlike the 1-based Index of the public members; out of range gives an
    // empty rect.
    return i >= 0 && size_t(i) < m_rects.size() ? m_rects[size_t(i)] : QRectF();
}

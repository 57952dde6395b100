/*
 * Tests the toolbar control's data model without painting anything. It covers parsing of
 * comma-separated button strings, menu-entry property keys, loading of six stored designs, and
 * property write/read round trips. It also covers skipping of bad design data, menu-entry
 * insertion and caption changes, range checks on per-button members, and building the icon strip
 * from image files. Two helpers build a bar from button strings plus an optional menu table, and
 * render a button's entries as "id:caption" strings. Calls that raise a message box are checked
 * through testsupport::shownMessages, which is cleared first.
 */
#include "TestSupport.h"
#include "controls/ToolBarvs.h"
#include "controls/ToolBarvsBag.h"
#include "platform/MessageBox.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One expected parse: the input text, then each field ParseButtonString should give; toggle,
// enabled and entries stay ints as the strings hold them.
struct ButtonCase {
    const char* text;
    int id;
    const char* kind;
    const char* caption;
    const char* tooltip;
    int toggle, enabled, entries;
    bool pressed;
};

// Sets the count before the array, the order every test here uses; the menu table is applied only
// when non-empty, and the caller owns the returned bar.
ToolBarvs* newBar(const QStringList& buttons, const ToolBarvs::MenuTable& menus = {})
{
    auto* bar = new ToolBarvs;
    bar->setButtonCounts(int32_t(buttons.size()));
    bar->setButtonArray(buttons);
    if (!menus.empty()) bar->setMenuArray(menus);
    return bar;
}

// Reads only the first entryCount entries, so it shows what the record's count claims rather than
// everything stored, e.g. {"1:A", "2:B"}.
QStringList entryCaptions(const ToolButton& b)
{
    QStringList out;
    for (int j = 0; j < b.entryCount; ++j) out << QString("%1:%2").arg(b.entries[size_t(j)].id).arg(b.entries[size_t(j)].caption);
    return out;
}

}  // namespace

TEST(ToolBarvsModel, ButtonStringsParse)
{
    // In every case, pressed comes out true exactly where toggle is 1. Non-numeric fields read as
    // 0 ("x", "z", "abc"), an entry count of 500 is held at 101, and -4 becomes 0.
    const ButtonCase cases[] = {
        {"11,Y,Original Size,,Original Size,1,0,1", 11, "Y", "Original Size", "Original Size", 1, 0, 1, true},
        {"5,1,,,,0,-1,0", 5, "1", "", "", 0, -1, 0, false},
        {"1,Y,New,,New,0,-1,0", 1, "Y", "New", "New", 0, -1, 0, false},
        {"12,Y,,1,Erase tool,1,-1,0", 12, "Y", "", "Erase tool", 1, -1, 0, true},
        // short and malformed strings parse with empty / zero fields instead of stopping
        {"", 0, "", "", "", 0, 0, 0, false},
        {"3,Y", 3, "Y", "", "", 0, 0, 0, false},
        {"x,Y,a,b,c,z,-1,abc", 0, "Y", "a", "c", 0, -1, 0, false},
        {"2,Y,,,t,0,-1,500", 2, "Y", "", "t", 0, -1, 101, false},
        {"2,Y,,,t,0,-1,-4", 2, "Y", "", "t", 0, -1, 0, false},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(c.text);
        const ToolButton b = ParseButtonString(QString::fromLatin1(c.text));
        EXPECT_EQ(b.id, c.id);
        EXPECT_EQ(b.kind, QString(c.kind));
        EXPECT_EQ(b.caption, QString(c.caption));
        EXPECT_EQ(b.tooltip, QString(c.tooltip));
        EXPECT_EQ(b.toggle, c.toggle);
        EXPECT_EQ(b.enabled, c.enabled);
        EXPECT_EQ(b.entryCount, c.entries);
        EXPECT_EQ(b.pressed, c.pressed);
    }
    // Kind "1" marks a split line, which the painting tests see as a null button rectangle.
    EXPECT_TRUE(ParseButtonString("5,1,,,,0,-1,0").isSplit());
}

TEST(ToolBarvsModel, MenuEntryKeys)
{
    // Expected keys for (row, entry) pairs; (1,0) and (10,0) give different keys, so record 10's
    // first entry is read from "muta1000" below.
    const struct {
        int i, j;
        const char* key;
    } cases[] = {{10, 0, "MUTA1000"}, {1, 0, "MUTA100"}, {0, 12, "MUTA012"}, {0, 3, "MUTA03"}, {100, 100, "MUTA1000100"}};
    for (const auto& c : cases) EXPECT_EQ(MenuKey(c.i, c.j), QString(c.key));

    // entries are read from those keys, whatever their letter case
    ToolBarvsBag bag = ToolBarvsBag::fromText(
        "bc = 11\n"
        "buta0 = \"1,Y,,,a,0,-1,1\"\nmuta00 = \"1,Zero,z,1,1\"\n"
        + [] {
              QString s;
              // Fills buta1 to buta9 with ids 2 to 10, so the 11 buttons that "bc" declares all
              // have strings.
              for (int i = 1; i < 10; ++i) s += QString("buta%1 = \"%2,Y,,,,0,-1,0\"\n").arg(i).arg(i + 1);
              return s;
          }()
        + "BUTA10 = \"11,Y,,,b,0,-1,2\"\nmuta1000 = \"1,First,,1,0\"\nMuTa1001 = \"2,Second,t,0,1\"\n");
    ToolBarvs bar;
    bar.ReadProperties(bag);
    // One record per declared button, including the one read from the upper-case "BUTA10".
    ASSERT_EQ(bar.Records().size(), 11u);
    EXPECT_EQ(bar.Records()[0].entries[0].caption, QString("Zero"));
    EXPECT_EQ(bar.Records()[10].entries[0].caption, QString("First"));
    EXPECT_EQ(bar.Records()[10].entries[1].text, QString("t"));

    // GetMenus writes into a table the caller has already sized, here 11 rows of 3 slots; button
    // 10 declares 2 entries, so its third slot stays empty.
    ToolBarvs::MenuTable m(11, std::vector<QString>(3));
    bar.GetMenus(m);
    EXPECT_EQ(m[10][0], QString("1,First,,1,0"));
    EXPECT_EQ(m[10][1], QString("2,Second,t,0,1"));
    EXPECT_EQ(m[0][0], QString("1,Zero,z,1,1"));
    EXPECT_TRUE(m[10][2].isEmpty());
}

TEST(ToolBarvsModel, SixToolbarsLoadTheirDesignData)
{
    // Each row holds what the stored design under that key must load: the count, the look and the
    // font size, plus the last button string.
    const struct {
        const char* key;
        int count, direction, styles, icon;
        double fontSize;
        const char* lastButton;
    } bars[] = {
        {"ToolBarvs1", 13, 0, 2, 32, 9, "13,Y,Icon Library,,Icon Library,0,-1,0"},
        {"ToolBarvs2", 12, 1, 2, 16, 9, "12,Y,,1,Erase tool,1,-1,0"},
        {"ToolBarvs3", 4, 0, 0, 16, 9, "4,Y,,,Radial Gradient,0,-1,0"},
        {"ToolBarvs4", 6, 0, 0, 16, 8.25, "6,Y,Merge Down,,,0,0,0"},
        {"ToolBarvs5", 3, 0, 0, 16, 9, "3,Y,,,Polygon Selection,0,-1,0"},
        {"ToolBarvs6", 2, 0, 0, 16, 9, "2,Y,,,Pencil Eraser,0,-1,0"},
    };
    for (const auto& b : bars) {
        SCOPED_TRACE(b.key);
        ToolBarvs bar;
        ASSERT_TRUE(bar.LoadDesign(b.key));
        EXPECT_EQ(bar.objectName(), QString(b.key));
        EXPECT_EQ(bar.ButtonCounts(), b.count);
        EXPECT_EQ(bar.Direction(), b.direction);
        EXPECT_EQ(bar.Styles(), b.styles);
        EXPECT_EQ(bar.IcoSizeW(), b.icon);
        EXPECT_EQ(bar.IcoSizeH(), b.icon);
        EXPECT_EQ(bar.Font().family(), QString("Verdana"));
        EXPECT_DOUBLE_EQ(bar.Font().pointSizeF(), b.fontSize);
        EXPECT_EQ(bar.BackColor(), int32_t(0x8000000F));
        EXPECT_EQ(bar.FontColor(), 0);
        EXPECT_TRUE(bar.isEnabled());
        ASSERT_EQ(bar.ButtonArray().size(), b.count);
        EXPECT_EQ(bar.ButtonArray().last(), QString(b.lastButton));
        // one strip cell per button, split lines included
        ASSERT_TRUE(bar.Strip().HasBitmap());
        EXPECT_EQ(bar.Strip().Bitmap().height(), b.icon);
        // The strip holds at least one cell per button, capped by how many icon cells fit in 500
        // pixels, e.g. 500 / 32 = 15, so 13 for the first bar.
        EXPECT_GE(bar.Strip().CellCount(), std::min(b.count, 500 / b.icon));
    }
    // An unknown key and a call with no key both return false.
    ToolBarvs none;
    EXPECT_FALSE(none.LoadDesign("ToolBarvs99"));
    EXPECT_FALSE(none.LoadDesign());
}

TEST(ToolBarvsModel, PropertiesRoundTripLeavingDefaultsOut)
{
    for (const char* key : {"ToolBarvs1", "ToolBarvs2", "ToolBarvs4"}) {
        SCOPED_TRACE(key);
        ToolBarvs bar;
        ASSERT_TRUE(bar.LoadDesign(key));
        ToolBarvsBag out;
        bar.WriteProperties(out);
        EXPECT_FALSE(out.contains("ENB"));                                     // True is the default
        EXPECT_EQ(out.contains("DEC"), bar.Direction() != 0);
        EXPECT_EQ(out.contains("STY"), bar.Styles() != 0);
        for (const char* always : {"BackColor", "BC", "ISW", "ISH", "FONT", "FCOL", "FILE", "IMG", "BUTA0"})
            EXPECT_TRUE(out.contains(always)) << always;
        // Only the first design has entries on record 10, so only it writes the lower-case
        // "muta1000" key.
        EXPECT_EQ(out.contains("muta1000"), QString(key) == "ToolBarvs1");

        // written, read back into a fresh control and written again: the same bag
        ToolBarvs copy;
        // Going through the text form and writing again must give identical text, so the write
        // order and the formatting are stable.
        copy.ReadProperties(ToolBarvsBag::fromText(out.toText()));
        ToolBarvsBag again;
        copy.WriteProperties(again);
        EXPECT_EQ(again.toText(), out.toText());
        EXPECT_EQ(copy.ButtonArray(), bar.ButtonArray());
        EXPECT_EQ(copy.Strip().Bitmap().convertToFormat(QImage::Format_ARGB32),
                  bar.Strip().Bitmap().convertToFormat(QImage::Format_ARGB32));
    }
    // a disabled, vertical control writes those keys
    ToolBarvs bar;
    bar.setEnabled(false);
    bar.setDirection(1);
    ToolBarvsBag out;
    bar.WriteProperties(out);
    EXPECT_EQ(out.value("ENB"), QVariant(false));
    EXPECT_EQ(out.value("DEC"), QVariant(1));
    EXPECT_FALSE(out.contains("IMG"));  // no buttons: no strip, no strings
    EXPECT_FALSE(out.contains("BUTA0"));
}

TEST(ToolBarvsModel, BadDesignDataIsSkippedKeyByKey)
{
    int bad = 0;
    // fromText reports through its third argument how many lines it could not take, and it still
    // keeps the rest.
    const ToolBarvsBag bag = ToolBarvsBag::fromText("bc = 99999999\n"
                                                    "isw = \"sixteen\"\n"
                                                    "this line is nonsense\n"
                                                    "img = bytes(!!!)\n"
                                                    "font = font(\"Verdana\", -3)\n"
                                                    "buta0 = \"1,Y,,,tip,0,-1,3\"\n"
                                                    "muta00 = \"1,a\"\n"
                                                    "buta1 = 7\n"
                                                    "dec = &HFFFFFFFFF\n",
                                                    {}, &bad);
    EXPECT_EQ(bad, 4);
    ToolBarvs bar;
    bar.ReadProperties(bag);
    // The 99999999 count is held at MaxButtons.
    EXPECT_EQ(bar.ButtonCounts(), ToolBarvs::MaxButtons);
    EXPECT_EQ(bar.IcoSizeW(), 32);                 // wrong type: the default
    EXPECT_EQ(bar.Font().family(), QString("Verdana"));
    ASSERT_EQ(bar.Records().size(), size_t(ToolBarvs::MaxButtons));
    // buta0 declares 3 entries, although muta00 has only two fields; the missing fields read as 0.
    EXPECT_EQ(bar.Records()[0].entryCount, 3);
    EXPECT_EQ(bar.Records()[0].entries[0].caption, QString("a"));
    EXPECT_EQ(bar.Records()[0].entries[0].enabled, 0);
    EXPECT_EQ(bar.Records()[1].kind, QString());   // a number where a string belongs reads as empty
    EXPECT_FALSE(bar.Strip().HasBitmap());
    // the strip's cell size follows the icon size even without "IMG"
    ToolBarvs small;
    small.ReadProperties(ToolBarvsBag::fromText("isw = 16\nish = 20\n"));
    EXPECT_EQ(small.Strip().CellWidth(), 16);
    EXPECT_EQ(small.Strip().CellHeight(), 20);
}

TEST(ToolBarvsModel, AddButtonMenusInsertCases)
{
    struct Case {
        const char* what;
        QStringList before;
        int menuIndex;
        QStringList after;
    };
    // The menu index is a 1-based insert position. Ids are renumbered from 1 after the insert, and
    // the call returns 0 in each case.
    const Case cases[] = {
        {"first position", {"A", "B"}, 1, {"1:new", "2:A", "3:B"}},
        {"index equal to the count appends", {"A", "B"}, 2, {"1:A", "2:B", "3:new"}},
        {"middle", {"A", "B", "C"}, 2, {"1:A", "2:new", "3:B", "4:C"}},
        {"empty list", {}, 5, {"1:new"}},
        {"beyond count + 1 appends", {"A"}, 9, {"1:A", "2:new"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ToolBarvs::MenuTable menus(1);
        // Entries get ids 1, 2 and so on, enabled and visible, and the button string declares the
        // same entry count.
        for (int j = 0; j < c.before.size(); ++j) menus[0].push_back(QString("%1,%2,,1,1").arg(j + 1).arg(c.before[j]));
        std::unique_ptr<ToolBarvs> bar(newBar({QString("1,Y,,,tip,0,-1,%1").arg(c.before.size())}, menus));
        EXPECT_EQ(bar->AddButtonMenus(1, int16_t(c.menuIndex), "new", true, false), 0);
        EXPECT_EQ(entryCaptions(bar->Records()[0]), c.after);
    }

    testsupport::shownMessages().clear();
    std::unique_ptr<ToolBarvs> bar(newBar({"1,Y,,,tip,0,-1,2"}, {{"1,A,,1,1", "2,B,,1,1"}}));
    // Index 0 is refused with a message, and the list stays unchanged.
    bar->AddButtonMenus(1, 0, "bad", true, true);  // position -1
    ASSERT_EQ(testsupport::shownMessages().size(), 1u);
    EXPECT_EQ(testsupport::shownMessages()[0].text, QString("Error menu index."));
    EXPECT_EQ(entryCaptions(bar->Records()[0]), QStringList({"1:A", "2:B"}));
    // Two entries plus 99 more reach 101, the most a button holds.
    for (int k = 0; k < 99; ++k) bar->AddButtonMenus(1, 3, "x", true, true);
    EXPECT_EQ(bar->Records()[0].entryCount, 101);
    // A full table refuses the insert and shows a second message.
    bar->AddButtonMenus(1, 1, "overflow", true, true);  // the table is full
    EXPECT_EQ(bar->Records()[0].entryCount, 101);
    EXPECT_EQ(testsupport::shownMessages().size(), 2u);
    // This bar has one button, so button 2 is silently ignored.
    bar->AddButtonMenus(2, 1, "no button", true, true);  // out of range: nothing, no message
    EXPECT_EQ(testsupport::shownMessages().size(), 2u);

    // ChangeMenuState matches the caption exactly
    std::unique_ptr<ToolBarvs> m(newBar({"1,Y,,,tip,0,-1,2"}, {{"1,Alpha,,1,1", "2,Beta,,1,1"}}));
    // The arguments are button, caption to find, new caption, enabled and visible; "alpha" does
    // not match "Alpha", so nothing changes.
    m->ChangeMenuState(1, "alpha", "X", false, false);
    EXPECT_EQ(entryCaptions(m->Records()[0]), QStringList({"1:Alpha", "2:Beta"}));
    m->ChangeMenuState(1, "Beta", "Gamma", false, true);
    EXPECT_EQ(m->Records()[0].entries[1].caption, QString("Gamma"));
    EXPECT_EQ(m->Records()[0].entries[1].enabled, 0);
    EXPECT_EQ(m->Records()[0].entries[1].visible, 1);
}

TEST(ToolBarvsModel, MembersCheckTheirRange)
{
    ToolBarvs bar;
    // This design has 6 buttons, so the valid indexes are 1 to 6.
    ASSERT_TRUE(bar.LoadDesign("ToolBarvs4"));
    EXPECT_FALSE(bar.GetButtonEnable(6));  // "Merge Down" is disabled in the design data
    bar.SetButtonEnable(6, true);
    EXPECT_TRUE(bar.GetButtonEnable(6));
    // For each out-of-range index, reads give false, writes are dropped, and SetButtonCaptions
    // returns 0.
    for (int16_t out : {int16_t(0), int16_t(7), int16_t(-1), int16_t(32767)}) {
        EXPECT_FALSE(bar.GetButtonEnable(out));
        EXPECT_FALSE(bar.GetButtonPressState(out));
        bar.SetButtonPressState(out, true);
        bar.SetButtonEnable(out, true);
        EXPECT_EQ(bar.SetButtonCaptions(out, "x"), 0);
    }
    bar.SetButtonPressState(2, true);  // also a push button, shown at the next repaint
    EXPECT_TRUE(bar.GetButtonPressState(2));

    EXPECT_EQ(bar.ButtonIndex(), 1);  // before any press
    bar.setButtonIndex(3);
    EXPECT_EQ(bar.ButtonIndex(), 3);
    // Both 0 and 7 lie outside 1..6, so the index stays 3.
    bar.setButtonIndex(0);
    bar.setButtonIndex(7);
    EXPECT_EQ(bar.ButtonIndex(), 3);

    // ButtonCounts alone leaves the records; the next icon-size write parses
    bar.setButtonCounts(3);
    EXPECT_EQ(bar.Records().size(), 6u);
    // The record still exists, but the new count of 3 already limits the lookup.
    EXPECT_FALSE(bar.GetButtonEnable(4));  // outside the new count
    bar.setIcoSizeW(16);
    EXPECT_EQ(bar.Records().size(), 3u);

    // MenuClick hands out the clicked entry once, then returns empty; setClickedEntry is static
    // and is shared by every bar.
    EXPECT_EQ(bar.MenuClick(), QString());
    ToolBarvs::setClickedEntry("Entry");
    EXPECT_EQ(bar.MenuClick(), QString("Entry"));
    EXPECT_EQ(bar.MenuClick(), QString());
    // The size is truncated to a whole number of points.
    EXPECT_EQ(bar.FontSize(), 8);  // 8.25 points
}

TEST(ToolBarvsModel, AddImageBuildsTheStripFromFiles)
{
    QTemporaryDir dir;
    // The folder is static and is read during setAddImage, so it is reset afterwards to keep it
    // out of other tests.
    ToolBarvs::setImageFolder(dir.path());
    testsupport::solidImage(16, 16, 0xFFFF0000).save(dir.filePath("a.png"));
    testsupport::solidImage(16, 16, 0xFF0000FF).save(dir.filePath("Zoom In.png"));
    ToolBarvs bar;
    bar.setIcoSizeW(16);
    bar.setIcoSizeH(16);
    bar.setButtonCounts(14);
    bar.setButtonArray(QStringList(14, "9,Y,,,old,0,-1,0"));
    // Cell 0 comes from a.png, cell 1 ("1") is left transparent, and cell 2 comes from Zoom
    // In.png; with 16-pixel cells, the pixels at x 8, 24, 40 and 56 fall in cells 0 to 3.
    bar.setAddImage("a.png,1,Zoom In.png");  // shorter than the buttons: the rest stay empty
    ToolBarvs::setImageFolder(QString());
    EXPECT_EQ(bar.AddImage(), QString("a.png,1,Zoom In.png"));
    ASSERT_EQ(bar.ButtonArray().size(), 14);
    // setAddImage replaces the button strings with a fixed set, and its eleventh string is the
    // first design's eleventh button.
    EXPECT_EQ(bar.ButtonArray()[10], QString("11,Y,Original Size,,Original Size,1,0,1"));  // the main-bar set
    EXPECT_EQ(bar.ButtonArray()[13], QString());  // the array is made anew, not kept beyond the set
    const QImage strip = bar.Strip().Bitmap().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(strip.size(), QSize(500, 16));
    EXPECT_EQ(strip.pixel(8, 8), 0xFFFF0000u);
    EXPECT_EQ(qAlpha(strip.pixel(24, 8)), 0);
    EXPECT_EQ(strip.pixel(40, 8), 0xFF0000FFu);
    EXPECT_EQ(qAlpha(strip.pixel(56, 8)), 0);
    // the bytes the design data would keep decode to the same strip
    ToolBarvs copy;
    // nImage is the stored strip bytes; setting them on a fresh control must rebuild an identical
    // strip.
    copy.setnImage(bar.nImage());
    EXPECT_EQ(copy.Strip().Bitmap().convertToFormat(QImage::Format_ARGB32), strip);
}

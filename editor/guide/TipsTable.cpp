/*
 * Builds the context tips without touching any widget. Text maps a tip number (and, for tip 3, a
 * choice) to its message, and ForTool gives the two balloon texts of tip 4 for a tool. Show turns
 * an Inputs snapshot into a Plan of texts, positions and visibilities for the two balloons,
 * calling Text and ForTool for the texts, LayerAnchor to aim balloon 1 at the selected layer and
 * DrawChoice for tip 3's variant. Canvas positions combine the Places of the controls with the
 * zoom and the scroll bars through render::ScrollRatio. Plan members left empty leave the window's
 * balloons as they are.
 */
#include "editor/guide/TipsTable.h"

#include "editor/document/Render.h"
#include "platform/Numeric.h"

namespace tips {
namespace {
// The double quote that wraps button and menu captions in the tip texts, e.g. around New in tip 0.
const QString Q = QStringLiteral("\"");
}

// Tips 4, 5, 13 and any number outside 0 to 15 give an empty QString; Show keeps balloon 1 hidden
// when the text it ends up with is empty.
QString Text(int tip, int choice)
{
    switch (tip) {
    case 0:
        return QStringLiteral("Click on the ") + Q + QStringLiteral("New") + Q + QStringLiteral(" button or ") + Q +
               QStringLiteral("Open") + Q +
               QStringLiteral(" Button to create a new icon or open an existing file.");
    case 1:
        return QStringLiteral("Click on the ") + Q + QStringLiteral("Import") + Q +
               QStringLiteral(" button, you can import one or more images.");
    case 2:
        return QStringLiteral(
            "Not satisfied with the current results? You can click on the Undo/Redo button to restore.");
    case 3:
        // Choice 2 gives the move and style hint; every other choice (DrawChoice yields 1 or 2)
        // gives the right-click hint.
        if (choice == 2)
            return QStringLiteral("Using the mouse Drag & Drop or direction key to move the selected icon. Click ") +
                   Q + QStringLiteral("Style") + Q + QStringLiteral(" menu to ornament your icon.");
        return QStringLiteral("Click right-click to rotate, flip or adjust the order the selected icon.");
    case 6:
        return QStringLiteral("You aslo can click the ") + Q + QStringLiteral("Add") + Q +
               QStringLiteral(" button to import a new icon image.");
    case 7:
        // QChar(10) is a line feed, so this tip shows on two lines.
        return QStringLiteral("You aslo can click here to ") + QChar(10) + QStringLiteral("select an icon object.");
    case 8:
        return QStringLiteral("Here you can change the opacity of the Reflection.");
    case 9:
        return QStringLiteral("Here you can change the opacity of the Crystal.");
    case 10:
        return QStringLiteral("Here you can change the opacity of the Shade.");
    case 11:
        return QStringLiteral("Here you can change the opacity of the Vista style.");
    case 12:
        return QStringLiteral("Click here, you can show or hide the selected icon object layer.");
    case 14:
        return QStringLiteral("Click here, you could try to draw a rectangle, or click File/Import to import a "
                              "picture. it will look more perfect.");
    case 15:
        return QStringLiteral("To move the icon, you must to choose an icon object.");
    default:
        return QString();
    }
}

// Tools 3 and 5 share the rectangle texts and 4 and 6 the ellipse texts. A nullopt balloon2 (tools
// 8 and 9) leaves balloon 2's text as it was, and any unlisted tool leaves both texts unchanged.
ToolTexts ForTool(int tool)
{
    // Appended to the balloon-2 text of each tool that draws with the colour swatches.
    const QString colours = QStringLiteral(" Double-click to set background color/foreground color.");
    switch (tool) {
    case 1:
        return {QStringLiteral("Single click or Drag & Drop to draw a single pixel on the selected icon layer."),
                QStringLiteral("Set the pencil color and opacity.") + colours};
    case 2:
        return {QStringLiteral("Using the mouse Drag & Drop to draw a line on the selected icon layer."),
                QStringLiteral("Set the line color, width and opacity.") + colours};
    case 3:
    case 5:
        return {QStringLiteral("Using the mouse Drag & Drop to draw a rectangle on the selected icon layer. Press "
                               "Shift key to draw a square."),
                QStringLiteral("Set the rectangle color, width and opacity.") + colours};
    case 4:
    case 6:
        return {QStringLiteral("Using the mouse Drag & Drop to draw a ellipse on the selected icon layer. Press "
                               "Shift key to draw a circle."),
                QStringLiteral("Set the ellipse color, width and opacity.") + colours};
    case 8:
        return {QStringLiteral(
                    "Single click or Drag & Drop to change a pixel to transparent on the selected icon layer."),
                std::nullopt};
    case 9:
        return {QStringLiteral("Using the mouse Drag & Drop to draw a selection region. Then choose Edit/Cut or "
                               "Edit/Copy to cut or copy the selection region."),
                std::nullopt};
    case 12:
        return {QStringLiteral(
                    "Single click or Drag & Drop to change pixels to transparent on the selected icon layer."),
                QStringLiteral("Brush eraser have more options: An opacity of 100% erases pixels completely. A "
                               "lower opacity erases pixels partially.")};
    default:
        return {};
    }
}

// Divides a 32-bit draw by 2^32 to get r in [0, 1), so int(r * 2) is 0 or 1 and the result is 1 or
// 2 with equal odds; e.g. rng() = 3000000000 gives r ≈ 0.698, int(1.397) = 1, choice 2.
int DrawChoice(std::mt19937& rng)
{
    const double r = double(rng()) / 4294967296.0;  // [0, 1)
    return int(r * 2) + 1;
}

// Without a selected layer there is no anchor. Otherwise the layer's left plus its width rounded
// and integer-halved is scaled by zoom, shifted by the canvas origin and the scroll offset, and
// moved 35 pixels left; e.g. x 10, width 41, zoom 2, canvas left 100, no offset: (10 + 20) * 2 +
// 100 - 35 = 125.
std::optional<QPoint> LayerAnchor(const Inputs& in)
{
    if (!in.selectedLayer) return std::nullopt;
    const QRectF& l = *in.selectedLayer;
    const Places& p = in.at;
    const double z = in.zoom;
    // Scroll offset: the bar's ratio times the canvas space left over beyond the zoomed page, a
    // negative value when the page is wider than the canvas.
    const int offX = num::CLng(render::ScrollRatio(p.HsValue, p.HsMax) * (p.Scene.width() - in.pageWidth * z));
    const int offY = num::CLng(render::ScrollRatio(p.VsValue, p.VsMax) * (p.Scene.height() - in.pageHeight * z));
    return QPoint(num::CLng((l.x() + num::IDiv(num::CLng(l.width()), 2)) * z + p.Scene.left() + offX - 35),
                  num::CLng((l.y() + num::IDiv(num::CLng(l.height()), 2)) * z + p.Scene.top() + offY));
}

// With tipsOn other than 1 the plan carries only tipsOff: no text, place or visibility changes and
// the timer is not started.
Plan Show(const Inputs& in, std::mt19937& rng)
{
    Plan plan;
    if (in.tipsOn != 1) {
        plan.tipsOff = true;
        return plan;
    }
    const Places& p = in.at;
    // 0 keeps balloon 1 hidden; 1 or 2 shows it if it has a text. For tip 3 it carries the drawn
    // choice.
    int shown = 0;
    // Tip 6 aims balloon 2 at the layer toolbar, raising it by its own height so its bottom lies
    // 10 pixels below the toolbar's top; it runs alone or after tip 3 with showLayerTips, and only
    // while the layer list is visible.
    auto tip6 = [&] {
        if (!in.layerListVisible) return;
        plan.text2 = Text(6);
        plan.move2 = QPoint(p.RightPic.x() - 15, p.RightPic.y() + p.ToolBar4.y() + 10 - p.Tips2Height);
        plan.visible2 = true;
    };
    switch (in.tip) {
    case 0:
    case 1:
    case 2: {
        // Left edges for tips 0, 1 and 2, indexed by the tip; the balloon's top is 3 pixels below
        // the first toolbar.
        static const int lefts[3] = {8, 120, 230};
        plan.text1 = Text(in.tip);
        plan.move1 = QPoint(lefts[in.tip], p.ToolBar1Top + p.ToolBar1Height + 3);
        shown = 1;
        break;
    }
    case 3: {
        const int n = DrawChoice(rng);
        plan.text1 = Text(3, n);
        plan.move1 = LayerAnchor(in);
        // Either drawn choice can show, but without a layer anchor or with no layers at all
        // balloon 1 stays hidden.
        shown = plan.move1 ? n : 0;  // no selected layer: nothing to point at
        if (in.layerCount == 0) shown = 0;
        if (in.showLayerTips) tip6();
        break;
    }
    case 4: {
        shown = 1;
        const ToolTexts t = ForTool(in.tool);
        plan.text1 = t.balloon1;
        plan.text2 = t.balloon2;
        // Balloon 2 sits 10 pixels higher for the brush eraser (12), and that tool leaves balloon
        // 1 where it is; every other tool moves balloon 1 to the layer anchor and hides it when
        // there is none.
        const int below = in.tool == 12 ? 30 : 40;
        if (in.tool != 12) {
            plan.move1 = LayerAnchor(in);
            if (!plan.move1) shown = 0;
        }
        plan.move2 = QPoint(p.BottomTips.x() + p.ForeColor0Left - 25,
                            p.BottomTips.y() - p.Tips2Height + p.Title4Height + below);
        // Balloon 2's visibility is judged on the text it will have: the new one, or the current
        // in.text2 when ForTool left it unset; tools 8 and 9 never show it.
        const QString text2 = plan.text2.value_or(in.text2);
        plan.visible2 = in.tool != 8 && in.tool != 9 && !text2.isEmpty();
        if (in.layerCount == 0) shown = 0;
        break;
    }
    case 6:
        tip6();
        break;
    case 7:
        if (in.layerListVisible) {
            plan.text2 = Text(7);
            plan.move2 = QPoint(p.RightPic.x() - 15, p.RightPic.y() + p.LayerPanelTop + 10 - p.Tips2Height);
            plan.visible2 = true;
        }
        break;
    case 8:
    case 9:
    case 10:
    case 11:
        if (in.layerListVisible) {
            shown = 1;
            plan.text1 = Text(in.tip);
            // Just below the opacity slider: tip 8 at its left edge, tips 9 to 11 30 pixels
            // further left.
            plan.move1 = QPoint(p.RightPic.x() + p.Opacity.x() - (in.tip == 8 ? 0 : 30),
                                p.RightPic.y() + p.Opacity.y() + p.Opacity.height());
        }
        break;
    case 12:
        if (in.layerListVisible) {
            shown = 1;
            plan.text1 = Text(12);
            plan.move1 = QPoint(p.RightPic.x() + p.ToolBar4.x() + 40, p.RightPic.y() + p.LayerPanelTop - 2);
        }
        break;
    case 13:
        // Tip 13 only empties balloon 1's text; shown stays 0, so the balloon is hidden.
        plan.text1 = QString();
        break;
    case 14:
        if (in.layerListVisible) {
            shown = 1;
            plan.text1 = Text(14);
            plan.move1 = QPoint(p.ToolBar2.x() - 10, p.ToolBar2.y() + 248);
        }
        break;
    case 15: {
        const double z = in.zoom;
        plan.text1 = Text(15);
        // Tip 15 points at the page centre less 30 pixels each way, taking half of pageWidth and
        // pageHeight as given; e.g. canvas left 0, ratio 0.5, canvas width 500, page 100 at zoom
        // 1: 0 + 0.5 * 400 + 50 - 30 = 220.
        plan.move1 = QPoint(
            num::CLng(p.Scene.left() + render::ScrollRatio(p.HsValue, p.HsMax) * (p.Scene.width() - in.pageWidth * z) +
                      num::IDiv(in.pageWidth, 2) - 30),
            num::CLng(p.Scene.top() + render::ScrollRatio(p.VsValue, p.VsMax) * (p.Scene.height() - in.pageHeight * z) +
                      num::IDiv(in.pageHeight, 2) - 30));
        shown = 1;
        break;
    }
    default:  // 5 and anything outside 0 to 15
        break;
    }
    // The text balloon 1 will have after the plan decides its visibility, falling back to its
    // current text; every plan made with tips on restarts the timer.
    const QString text1 = plan.text1.value_or(in.text1);
    plan.visible1 = (shown == 1 || shown == 2) && !text1.isEmpty();
    plan.startTimer = true;
    return plan;
}

}  // namespace tips

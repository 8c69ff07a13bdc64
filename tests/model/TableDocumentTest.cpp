// The document's changed state is one save point, the table's stamp and the settings: either
// differing from it makes the document changed, and coming back to it makes it unchanged again.
#include "model/RowTable.h"
#include "model/TableDocument.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Records each modified flag the document reports, in the order heard, so a case checks both how
// many notifications came and their sequence.
struct HeardMarks : model::DocumentObserver {
    std::vector<bool> heard;
    void modifiedChanged(bool modified) override { heard.push_back(modified); }
};

TEST(TableDocumentChangedState, TheSavePointHoldsTheTableAndTheSettings)
{
    struct Case {
        const char *name;
        std::function<void(model::TableDocument &)> act;
        bool modified;
        std::vector<bool> heard; // what the window's mark heard
    };
    // Returns an action that sets the font name through editSettings; each case starts from
    // "osaka", so font("other") changes the settings and font("osaka") restores them.
    const auto font = [](const char *name) {
        return [name](model::TableDocument &d) {
            d.editSettings([name](DocumentSettings &s) { s.setFontName(QString::fromLatin1(name)); });
        };
    };
    // Every case runs on a fresh document saved with "osaka": "a setting changed and back", for
    // instance, is heard twice, true then false, and ends unmodified.
    const Case cases[] = {
        {"a setting changed", font("other"), true, {true}},
        {"a setting changed and back", [&](model::TableDocument &d) { font("other")(d), font("osaka")(d); }, false,
         {true, false}},
        {"the settings it holds given again", [](model::TableDocument &d) { d.setSettings(d.settings()); }, false, {}},
        {"a cell's text changed", [](model::TableDocument &d) { d.table().setText(0, 0, u"b"); }, true, {true}},
        {"the save point dropped", [](model::TableDocument &d) { d.dropSavePoint(); }, true, {true}},
        {"the save point dropped, then set", [](model::TableDocument &d) { d.dropSavePoint(), d.setSavePoint(); },
         false, {true, false}},
        {"a setting changed, then saved", [&](model::TableDocument &d) { font("other")(d), d.setSavePoint(); }, false,
         {true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto table = std::make_unique<model::RowTable>();
        table->setColumnCount(1);
        table->insertRows(0, 1, 16);
        table->setText(0, 0, u"a");
        model::TableDocument doc(std::move(table));
        // The font is set before setSavePoint, so it belongs to the save point the cases are
        // measured against.
        font("osaka")(doc);
        doc.setSavePoint();
        HeardMarks marks;
        // Attached only after the save point, so setup changes are not heard and marks.heard holds
        // only what the case did.
        doc.setObserver(&marks);
        c.act(doc);
        EXPECT_EQ(doc.isModified(), c.modified);
        EXPECT_EQ(marks.heard, c.heard);
        // Detached here because marks, declared after doc, is destroyed before it.
        doc.setObserver(nullptr);
    }
}

} // namespace

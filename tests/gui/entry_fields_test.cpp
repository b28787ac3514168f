// The entry fields, typed into as a user would.
#include "gui/entry_fields.h"
#include "gui/entry_mask.h"
#include "gui_fixture.h"

#include <QTest>

using namespace nimbel::gui;

namespace {

// Types into the entry fields with simulated keys and checks the text shown as well as the value
// kept. A field does its formatting as the focus comes and goes, so the fixture shows a window
// with a second line edit: Focus enters the field under test, Leave moves on to the other one. The
// masks are checked apart, as plain strings without a window.
class EntryFields : public nimbel::test::GuiTest {
protected:
    QWidget window;
    // Declared after the window and so destroyed before it; the window would otherwise delete a
    // child that is a member.
    QLineEdit other { &window };

    void SetUp() override
    {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void Focus(QWidget* w)
    {
        w->setFocus();
        // Handles the events that the change of focus leaves behind, so that the checks after it
        // see the field settled.
        QApplication::processEvents();
    }
    void Leave() { Focus(&other); }
};

TEST(EntryMasks, MasksOfThePages)
{
    struct Case {
        int digits, decimals;
        const char* mask;
    };
    // The total counts the comma but not the sign: 12 with 2 decimals leaves 9 places before the
    // comma, as 9 + 1 + 2 = 12.
    const Case cases[] = {
        { 12, 2, "[{+,-}]#[#][#][#][#][#][#][#][#][{;,,;.}#[#]]" },
        { 12, 1, "[{+,-}]#[#][#][#][#][#][#][#][#][#][{;,,;.}#]" },
        { 12, 3, "[{+,-}]#[#][#][#][#][#][#][#][{;,,;.}#[#][#]]" },
        { 12, 4, "[{+,-}]#[#][#][#][#][#][#][{;,,;.}#[#][#][#]]" },
        { 12, 5, "[{+,-}]#[#][#][#][#][#][{;,,;.}#[#][#][#][#]]" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecimalMask(c.digits, c.decimals), c.mask) << c.digits << "," << c.decimals;
    EXPECT_EQ(IntegerMask(8), "[{+,-}]#[#][#][#][#][#][#][#]");
}

TEST_F(EntryFields, DecimalFieldTakesAPointAsTheCommaAndFormatsOnLeaving)
{
    TDecimalEdit field(&window);
    field.show();
    Focus(&field);
    QTest::keyClicks(&field, "12.5");
    EXPECT_EQ(field.text(), "12,5");
    EXPECT_EQ(field.Value(), 12.5);
    QTest::keyClicks(&field, "67"); // a third decimal cannot be typed
    EXPECT_EQ(field.text(), "12,56");
    Leave();
    EXPECT_EQ(field.text(), "12,56");
    Focus(&field);
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_EQ(field.Value(), 0);
    // Clearing the text already makes the value 0; leaving then writes it out with its two
    // decimals.
    Leave();
    EXPECT_EQ(field.text(), "0,00");
    field.setValue(12.5);
    EXPECT_EQ(field.text(), "12,50");
}

TEST_F(EntryFields, DecimalFieldGroupsThousandsWithoutFocusOnly)
{
    TDecimalEdit field(&window);
    field.show();
    field.setSepMillier(true);
    field.setValue(1234567.891);
    EXPECT_EQ(field.text(), "1 234 567,89");
    Focus(&field);
    EXPECT_EQ(field.text(), "1234567,89");
    EXPECT_EQ(field.Value(), 1234567.891); // the value is not rounded by showing it
}

TEST_F(EntryFields, ClearedIntegerFieldStaysEmptyWithValueZero)
{
    TIntegerEdit field(&window);
    field.show();
    field.setValue(10);
    Focus(&field);
    field.selectAll();
    QTest::keyClick(&field, Qt::Key_Backspace);
    Leave();
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(field.Value(), 0);
    Focus(&field);
    QTest::keyClicks(&field, "12.5"); // the point is not part of an integer
    EXPECT_EQ(field.text(), "125");
}

TEST_F(EntryFields, TextFieldLosesTrailingBlanksOnLeaving)
{
    TTextEdit field(&window);
    field.show();
    field.setValue("abc");
    Focus(&field);
    field.selectAll();
    QTest::keyClicks(&field, "xyz  ");
    Leave();
    EXPECT_EQ(field.Value(), "xyz");
    Focus(&field);
    field.clear();
    Leave();
    EXPECT_EQ(field.Value(), "xyz"); // an empty text leaves the value alone
}

TEST_F(EntryFields, ListKeepsValuesBehindItsTexts)
{
    TListCombo list(&window);
    list.setItems({ "Scattered houses", "Residential area" }, { "1", "2" });
    list.setValue("2");
    EXPECT_EQ(list.currentText(), "Residential area");
    EXPECT_EQ(list.Value(), "2");
    TListCombo editable(&window);
    editable.setEditable(true);
    editable.setItems({ "25", "30", "40" }, { "25", "30", "40" });
    // 33 is not among the items; an editable list hands it back all the same.
    editable.setValue("33");
    EXPECT_EQ(editable.Value(), "33");
}

} // namespace

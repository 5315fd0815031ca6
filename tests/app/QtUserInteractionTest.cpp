// The window's message boxes and file dialogs: Qt's own, in Chinese, set up as the
// commands ask.
#include "WindowFixture.h"

#include "app/QtUserInteraction.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace qelvano::testing {
namespace {

TEST(NameFilters, KeepTheDescriptionsAndListThePatternsForQt)
{
    const struct {
        QString filterText;
        QStringList expected;
    } cases[] = {
        {u"开票清单(Excel表格)|*.xlsx;*.xls|所有文件 (*.*)|*.*"_s,
         {u"开票清单(Excel表格) (*.xlsx *.xls)"_s, u"所有文件 (*.*) (*.*)"_s}},
        {u"XML发票文件(*.xml)|*.xml"_s, {u"XML发票文件(*.xml) (*.xml)"_s}},
        {u"Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx"_s, {u"Excel文件(*.xls;*.xlsx) (*.xls *.xlsx)"_s}},
        {QString(), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameFiltersFromFilterText(c.filterText), c.expected) << c.filterText.toStdString();
}

struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

BoxSeen Inspect(QMessageBox* box)
{
    BoxSeen seen{box->windowTitle(), box->text(), box->icon(), {}};
    for (QAbstractButton* b : box->buttons())
        seen.buttons << b->text();
    seen.buttons.sort();
    return seen;
}

TEST(QtMessageBoxes, AreTitledAndWordedInChinese)
{
    QtUserInteraction ui;
    BoxSeen seen;

    WhenModal<QMessageBox>([&](QMessageBox* box) {
        seen = Inspect(box);
        box->button(QMessageBox::Yes)->click();
    });
    EXPECT_TRUE(ui.AskYesNo(u"继续？"_s));
    EXPECT_EQ(seen.title, u"确认"_s);
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, (QStringList{u"否(&N)"_s, u"是(&Y)"_s})); // Qt's own Chinese texts

    WhenModal<QMessageBox>([&](QMessageBox* box) { box->reject(); }); // closed by its close box
    EXPECT_FALSE(ui.AskYesNo(u"继续？"_s));

    // The three-way question: Esc and the close box withdraw it, they do not answer No.
    WhenModal<QMessageBox>([&](QMessageBox* box) {
        seen = Inspect(box);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(ui.AskYesNoCancel(u"含税？"_s), YesNoCancel::No);
    EXPECT_EQ(seen.title, u"确认"_s);
    EXPECT_EQ(seen.buttons, (QStringList{u"取消"_s, u"否(&N)"_s, u"是(&Y)"_s}));
    WhenModal<QMessageBox>([&](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(ui.AskYesNoCancel(u"含税？"_s), YesNoCancel::Cancel);
    WhenModal<QMessageBox>([&](QMessageBox* box) { box->close(); });
    EXPECT_EQ(ui.AskYesNoCancel(u"含税？"_s), YesNoCancel::Cancel);
    WhenModal<QMessageBox>([&](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(ui.AskYesNoCancel(u"含税？"_s), YesNoCancel::Yes);

    WhenModal<QMessageBox>([&](QMessageBox* box) {
        seen = Inspect(box);
        box->button(QMessageBox::Ok)->click();
    });
    ui.ShowMessage(u"第2行第5列数据格式错误"_s);
    EXPECT_EQ(seen.title, u"Qelvano"_s);
    EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
    EXPECT_EQ(seen.text, u"第2行第5列数据格式错误"_s);
    EXPECT_EQ(seen.buttons, QStringList{u"确定"_s});

    WhenModal<QMessageBox>([&](QMessageBox* box) {
        seen = Inspect(box);
        box->accept();
    });
    ui.ShowError(u"Unable to write to /x.ini."_s);
    EXPECT_EQ(seen.title, u"Qelvano"_s);
    EXPECT_EQ(seen.icon, QMessageBox::Critical);

    WhenModal<QMessageBox>([&](QMessageBox* box) {
        seen = Inspect(box);
        box->accept();
    });
    ui.ShowWarning(u"<b>超过</b>"_s);
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.text, u"<b>超过</b>"_s);
}

TEST(QtFileDialogs, StartWhereToldAndProposeTheName)
{
    TempHome home;
    const QString folder = home.makeFolder(u"发票"_s);
    QtUserInteraction ui;
    FileDialogOptions options;
    options.title = u"生成开票文件（xml格式）"_s;
    options.filter = u"XML发票文件(*.xml)|*.xml"_s;
    options.startFolder = folder;
    options.proposedName = u"销货清单.xml"_s;
    options.defaultExtension = u"xml"_s;
    options.confirmOverwrite = true;

    QString title, directory, proposed, suffix;
    QStringList filters;
    bool confirms = false;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        title = dialog->windowTitle();
        directory = dialog->directory().absolutePath();
        filters = dialog->nameFilters();
        suffix = dialog->defaultSuffix();
        confirms = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        if (auto* name = dialog->findChild<QLineEdit*>(u"fileNameEdit"_s)) {
            proposed = name->text();
            name->setText(u"发票一"_s); // typed without an extension
        }
        QMetaObject::invokeMethod(dialog, "accept");
    });
    const std::optional<QString> chosen = ui.ChooseSaveFile(options);
    EXPECT_EQ(title, options.title);
    EXPECT_EQ(QDir::toNativeSeparators(directory + u'/'), folder);
    EXPECT_EQ(filters, QStringList{u"XML发票文件(*.xml) (*.xml)"_s});
    EXPECT_EQ(suffix, u"xml"_s);
    EXPECT_TRUE(confirms);
    EXPECT_EQ(proposed, u"销货清单.xml"_s);
    EXPECT_EQ(chosen, folder + u"发票一.xml"_s);

    WhenModal<QFileDialog>([&](QFileDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(ui.ChooseOpenFile(options), std::nullopt);
}

} // namespace
} // namespace qelvano::testing

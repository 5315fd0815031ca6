// Takes the pictures of the main window shown in the README: the sample sales list imported,
// buyer and issuing data filled in. Run by docs/make-screenshot.sh under Xvfb.
//   window_screenshot OUTPUT.png [--split | --digital | --findings | --code-search | --bad-cells | --large]
//     --split: splitting on, at most 4 lines an invoice;
//     --digital: the digital platform's workbook chosen as the file format;
//     --findings: the findings shown before "生成开票文件" (the dialog alone);
//     --code-search: "查找编码" for two selected lines, "旅游" typed (the dialog alone);
//     --bad-cells: the sample with three cells typed wrong, one marked cell's hint shown;
//     --large: the window enlarged to 1240×860.
#include "app/AppStyle.h"
#include "app/CodeSearchDialog.h"
#include "app/FindingsDialog.h"
#include "app/GridSortProxy.h"
#include "app/GridTableModel.h"
#include "app/GridView.h"
#include "app/MainForm.h"
#include "platform/Shell.h"
#include "support/ScriptedInteraction.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QSpinBox>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTimer>
#include <QItemSelectionModel>
#include <functional>
#include <type_traits>
#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

class NoShell : public qelvano::Shell {
public:
    bool OpenDocument(const QString&) override { return true; }
};

// Saves the picture of the modal dialog of type W as soon as it shows, then closes it.
template <class W>
void GrabWhenShown(const QString& path, bool& saved)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, path, &saved] {
        auto* dialog = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        timer->stop();
        timer->deleteLater();
        if constexpr (std::is_same_v<W, qelvano::CodeSearchDialog>) {
            dialog->searchEdit()->setText(u"旅游"_s);
            dialog->results()->selectRow(1);
        }
        for (int i = 0; i < 10; ++i)
            QApplication::processEvents();
        saved = dialog->grab().save(path);
        dialog->reject();
    });
    timer->start(50);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Qelvano"_s);
    qelvano::ApplyApplicationStyle(app);
    const QByteArray mode = argc == 3 ? QByteArray(argv[2]) : QByteArray();
    const bool split = mode == "--split";
    const bool digital = mode == "--digital";
    const bool badCells = mode == "--bad-cells";
    const bool large = mode == "--large";
    if (argc > 3 || argc < 2
        || (argc == 3 && !split && !digital && !badCells && !large && mode != "--findings" && mode != "--code-search")) {
        std::fprintf(stderr, "usage: window_screenshot OUTPUT.png [--split | --digital | --findings | --code-search | "
                             "--bad-cells | --large]\n");
        return 2;
    }
    QTemporaryDir program;
    qelvano::AppEnvironment environment;
    environment.executablePath = QStringLiteral(QELVANO_BIN_DIR "/qelvano");
    environment.exeFolder = program.path() + u'/';
    environment.settingsFile = program.filePath(u"qelvano.ini"_s);
    environment.databasePath = program.filePath(u"data.dll"_s);
    QFile::copy(QStringLiteral(QELVANO_BIN_DIR "/data.dll"), environment.databasePath);
    const QString workbook = program.filePath(u"办公用品销货清单.xlsx"_s);
    QFile::copy(badCells ? QStringLiteral(QELVANO_FIXTURES_DIR "/app/sample-bad-cells.xlsx")
                         : QStringLiteral(QELVANO_FIXTURES_DIR "/app/sample.xlsx"),
                workbook);

    qelvano::testing::ScriptedInteraction ui;
    NoShell shell;
    qelvano::TmainForm window(ui, shell, environment);
    window.show();
    window.Edit_GFMC->setText(u"北京某某科技有限公司"_s);
    window.Edit_GFSH->setText(u"91110108MA01ABCD2X"_s);
    window.Edit_GFDZDH->setText(u"北京市海淀区中关村大街1号 010-12345678"_s);
    window.Edit_YHZH->setText(u"中国工商银行北京中关村支行 0200001234567890123"_s);
    window.Edit_FHR->setText(u"李四"_s);
    window.Edit_SKR->setText(u"王五"_s);
    if (large) {
        window.resize(1240, 860);
        window.Edit_BZ->setText(u"合同号 HT-2026-0158，分两批交货"_s);
    }
    if (split) {
        window.Check_CXEZDCF->setChecked(true);
        window.Edit_MZZDHS->setValue(4);
    }
    if (digital) {
        window.Combo_KPWJGS->setCurrentIndex(1);
        window.Combo_FPLX->setCurrentIndex(1);
    }
    ui.files = {workbook};
    ui.answers = {true};
    window.Btn_import->click();
    if (digital) // the serial as the import renews it, at a time that shows what it is made of
        window.Edit_FPLSH->setText(u"QV20260501093000"_s);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    if (split) // the "发票" column is the grid's last
        window.salesGrid()->horizontalScrollBar()->setValue(window.salesGrid()->horizontalScrollBar()->maximum());
    const QString path = QString::fromLocal8Bit(argv[1]);
    bool saved = false;
    if (mode == "--findings") {
        window.Edit_GFSH->setText(u"91110108MA01ABCD2Y"_s); // a check character that does not fit
        GrabWhenShown<qelvano::FindingsDialog>(path, saved);
        window.Btn_Output->click();
    } else if (mode == "--code-search") {
        QItemSelectionModel* selection = window.salesGrid()->selectionModel();
        for (const int line : {2, 3})
            selection->select(window.salesGrid()->sortProxy()->mapFromSource(
                                  window.salesGrid()->tableModel()->index(line, qelvano::GoodsName)),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        GrabWhenShown<qelvano::CodeSearchDialog>(path, saved);
        window.btn_CZBM->click();
    } else {
        QPixmap picture = window.grab();
        if (badCells) {
            // The hint of the marked rate, drawn where it shows (a hint is a window of its own,
            // which grabbing the main window leaves out).
            qelvano::GridView* grid = window.salesGrid();
            const QModelIndex cell = grid->sortProxy()->mapFromSource(grid->tableModel()->index(4, qelvano::TaxRate));
            const QPoint at = grid->visualRect(cell).center();
            QHelpEvent hint(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
            QApplication::sendEvent(grid->viewport(), &hint);
            for (int i = 0; i < 20; ++i)
                QApplication::processEvents();
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->inherits("QTipLabel") && top->isVisible()) {
                    // Moved left as far as needed for the whole hint to be in the picture.
                    QPoint place = window.mapFromGlobal(top->mapToGlobal(QPoint()));
                    place.setX(std::min(place.x(), window.width() - top->width() - 4));
                    QPainter painter(&picture);
                    painter.drawPixmap(place, top->grab());
                }
            }
        }
        saved = picture.save(path);
    }
    return saved ? 0 : 1;
}

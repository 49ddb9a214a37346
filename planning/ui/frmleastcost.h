// The least-cost window "最小費用設計": the limits of the least-cost
// formulation (per slot 自由/固定/除外 with its kg bounds, nutrient limits in %
// of the requirement, ratio limits, the number of feeds), the solve, and its
// result beside the current ration with the reasons for its cost.
//
// A thin window over planning/: makeProblem, checkProblem, solveLeastCost and
// the texts of planning/explain.h. It writes the ration only through the
// document: 適用 is one applyAmounts (one undo step), adding candidates and
// removing unused ones one EditStep each. The ration limits live in the
// settings (Settings::LeastCost, written with the settings file); the slot
// and group limits in the document's LeastCostLimits, so that they outlast
// the window and the milk-yield sweep uses them too. A result holds only
// while the design it was solved for is unchanged: any other edit of the
// cow, the ration or the prices drops it.
//
// Below the buttons three tabs: 結果 (the costs, why, and the feeds of the
// feed list that would pay, planning/ui/lcfeedlist.h), 提案の給与 (the
// proposed ration's figures beside the current ones, lcproposed.h) and
// パラメトリック (lcranging.h). The groups table is lcgroups.h.
#pragma once

#include <QWidget>
#include <optional>

#include "engine/model.h"
// The planning records name a member `slots`, which is a keyword macro of Qt.
#pragma push_macro("slots")
#undef slots
#include "planning/leastcost.h"
#pragma pop_macro("slots")

class QCheckBox;
class QLabel;
class QTabWidget;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace mavrel::ui {

class Document;
class LcFeedList;
class LcGroupsEditor;
class LcProposedTable;
class LcRangingTab;
class LeastCostLimits;
struct CandidatePick;

class FrmLeastCost : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FrmLeastCost)
public:
    // Slot table columns.
    enum SlotColumn { kColNo, kColName, kColMode, kColMin, kColMax, kColMinIfUsed, kColCurrent, kColNew, kSlotCols };
    // Limit table columns (nutrients and ratios).
    enum LimitColumn { kColLimitName, kColLimitMin, kColLimitMax, kLimitCols };

    // The main window is the parent.
    FrmLeastCost(Document& doc, QWidget* mainWindow);
    ~FrmLeastCost() override;

    // 計算: the checks, then the solve. False when the checks or the solver
    // refused (a message said why); the ration is never touched.
    bool solve();
    // 適用: the shown amounts into the ration, one undo step. False without
    // a current result.
    bool apply();
    // 候補追加 with the pick given (the dialog's answer): the feeds into the
    // empty slots of the side, amount 0, one undo step; feeds already in the
    // ration are skipped unless the pick asks for them. False, with nothing
    // changed and a message, when they do not fit or nothing is left.
    bool addCandidates(const CandidatePick& pick);
    // 未使用を削除: empties the free candidates the latest result leaves at 0
    // and the ration holds at 0. The number of slots emptied.
    int removeUnused();
    // 保存 / 読込 of a limits file through the file dialogs. A file that
    // cannot be read changes nothing.
    bool saveLimits();
    bool loadLimits();

    const std::optional<planning::Solution>& solution() const { return solution_; }
    const std::optional<planning::Problem>& problem() const { return problem_; }

    QTableWidget* GrdSlots() const { return grdSlots_; }
    QTableWidget* GrdNutrients() const { return grdNutrients_; }
    QTableWidget* GrdRatios() const { return grdRatios_; }
    QCheckBox* ChkDefaults() const { return chkDefaults_; }
    QLineEdit* TxtMaxFeeds() const { return txtMaxFeeds_; }
    QPushButton* CmdSolve() const { return cmdSolve_; }
    QPushButton* CmdApply() const { return cmdApply_; }
    QPushButton* CmdAdd() const { return cmdAdd_; }
    QPushButton* CmdRemoveUnused() const { return cmdRemoveUnused_; }
    QLabel* LblCost() const { return lblCost_; }
    QPlainTextEdit* TxtResult() const { return txtResult_; }
    QTabWidget* TabResult() const { return tabs_; }
    LcGroupsEditor* Groups() const { return groups_; }
    LcProposedTable* Proposed() const { return proposed_; }
    LcFeedList* FeedList() const { return feedList_; }
    LcRangingTab* Ranging() const { return ranging_; }

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildSlotTable();
    void buildLimitTables();
    void buildButtons();
    void fillSlots();
    void fillLimits();
    void fillMaxFeeds();
    void setCell(QTableWidget* t, int row, int col, const QString& text, bool editable);
    void onSlotEdited(QTableWidgetItem* item);
    void onLimitEdited(QTableWidgetItem* item, bool ratio);
    void onModeChosen(int slot, int index);
    void onMaxFeedsEntered();
    void onDocumentChanged(bool designChanged);
    void limitsChanged();
    void dropResult(const QString& why);
    void showResult();
    void showFindings(const std::vector<planning::Finding>& findings);
    void selectField(const planning::FieldRef& field);
    bool refuse(const std::string& message);
    void chooseCandidates();
    void showFeedList();
    planning::Problem currentProblem() const;

    Document& doc_;
    Model& m_;
    LeastCostLimits& limits_;
    planning::SlotLimits& slots_;
    std::optional<planning::Problem> problem_;
    std::optional<planning::Solution> solution_;
    bool applied_ = false;
    bool applying_ = false;
    int filling_ = 0;
    std::array<bool, kSlotCount + 1> fed_{};

    QTableWidget* grdSlots_ = nullptr;
    QTableWidget* grdNutrients_ = nullptr;
    QTableWidget* grdRatios_ = nullptr;
    QCheckBox* chkDefaults_ = nullptr;
    QLineEdit* txtMaxFeeds_ = nullptr;
    QPushButton* cmdAdd_ = nullptr;
    QPushButton* cmdRemoveUnused_ = nullptr;
    QPushButton* cmdSolve_ = nullptr;
    QPushButton* cmdApply_ = nullptr;
    QPushButton* cmdSave_ = nullptr;
    QPushButton* cmdLoad_ = nullptr;
    QPushButton* cmdDefaults_ = nullptr;
    QPushButton* cmdHelp_ = nullptr;
    QLabel* lblCost_ = nullptr;
    QPlainTextEdit* txtResult_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    LcGroupsEditor* groups_ = nullptr;
    LcProposedTable* proposed_ = nullptr;
    LcFeedList* feedList_ = nullptr;
    LcRangingTab* ranging_ = nullptr;
};

}  // namespace mavrel::ui

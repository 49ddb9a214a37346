// The document: the one writer of the design in the shared model. Every
// window changes the cow, the ration (slots 1..20) and DesignUnsaved only
// through the edits below; each performs the core edit (engine/rationedit.h,
// which keeps DesignUnsaved by its one rule), brings the results up to date,
// records an undo step and emits changed() exactly once, saying what
// changed. Windows connect to changed() once and refresh what they show from
// the model; nobody calls another window's refresh functions.
//
// The model itself stays the single shared model of the process: the
// document holds a reference, and the windows still read it (and write the
// feed list, the settings and the run values, which are not the design).
#pragma once

#include <QFlags>
#include <QObject>
#include <cstdint>
#include <string>

#include "engine/edithistory.h"
#include "engine/model.h"
#include "engine/rationedit.h"

namespace mavrel::ui {

// State of the windows that is no part of the design: the ration slot the
// user last acted on (the ration grids, the feed picker, the feed selection
// dialog's Delete) and a feed selection asked for from the ration grids'
// popup menu and not yet consumed; and the design the ration was last read
// from or written to in the design book (0 for none), which titles the
// exports of the design and by which the windows that keep settings per
// design (the mixer loading sheet) find theirs. The design shown belongs to
// the undo step: only the document changes it (Document::origin).
struct WindowState {
    std::int16_t CurrentRationSlot = 1;
    std::int16_t GridSelectPending = 0;
    int ShownDesign = 0;  // 1..300; 0: none
    std::string ShownDesignTitle;
    std::string ShownDesignFile;  // the design file ShownDesign belongs to
};

class Document : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Document)
public:
    // What an edit changed; listeners refresh only that.
    enum class Change : unsigned {
        Cow = kCowPart,          // CowState
        Feeds = kFeedPart,       // names, values and amounts of slots 1..20
        Prices = kPricePart,     // unit sizes, unit prices, prices per kg
        Unsaved = kUnsavedPart,  // DesignUnsaved
        Results = 1u << 4,       // results to be shown afresh
        Origin = kOriginPart,    // the design shown (WindowState::ShownDesign...)
    };
    Q_DECLARE_FLAGS(Changes, Change)
    Q_FLAG(Changes)

    // The model must outlive the document.
    explicit Document(Model& model, QObject* parent = nullptr);
    ~Document() override;

    const Model& model() const { return m_; }
    // For the feed list, the settings and the run values; the design only
    // through the edits.
    Model& model() { return m_; }
    WindowState& windows() { return windows_; }
    const WindowState& windows() const { return windows_; }
    // The stored design shown, as WindowState holds it; it changes only
    // through readDesign, designWritten, undo and redo.
    DesignOrigin origin() const;

    // ---- edits. Each recalculates (unless it says otherwise) and emits
    // changed() once, even when it left the design as it was (then only
    // Results); one that returns false changed nothing and emits nothing. An
    // edit made by a listener while changed() is being emitted (a window
    // applying its rules as it shows the change) belongs to that change's
    // undo step.
    // The grid's amount, held in single precision (SetAmount).
    bool setAmount(int slot, float amount);
    bool putFeed(int feed, int slot);
    // The ration grids' deletion: the unit fields stay with the slot.
    bool removeFeed(int slot);
    // The feed selection dialog's deletion: everything goes.
    bool emptySlot(int slot);
    void clearAmounts(int firstSlot, int lastSlot);
    void removeAllFeeds();
    void emptyRation();
    bool moveFeed(int fromSlot, int toSlot);
    void setCow(const CowState& cow);
    // A design read from the design file as `origin`; the design is saved
    // afterwards, at this step of the history (not to be called inside a
    // step).
    void readDesign(const CowState& cow, const RationTable& ration, const DesignOrigin& origin);
    // Slots 1..20, or their amounts, at once as one undo step: the entries of
    // every command that rewrites the ration (the importers, the optimiser's
    // 適用).
    void applyRation(const RationTable& ration);
    void applyAmounts(const RationAmounts& amounts);

    // Prices: unit fields as typed and the tidying of the prices window. They
    // do not recalculate; they price the ration afresh (summary[0]) and do
    // not ask for the results to be shown again (the prices window shows its
    // own totals).
    bool setPackFields(int slot, double packSize, double packPrice);
    void dropUnfedPackFields();
    // The price per kg of every slot taken over from its unit fields; prices
    // the ration and asks for the results to be shown, without a
    // recalculation.
    void takeOverPrices();

    // The design was written to the design file as `origin`: saved at the
    // current step, no undo step of its own; emits Unsaved, and Origin when
    // the design shown is another.
    void designWritten(const DesignOrigin& origin);

    // Scratch slot 0 takes a copy of slot `slot` for the feed display: not
    // an edit, no signal.
    bool copySlotToScratch(int slot);

    // Start-up: the cow from the settings' CowDefaults. Not an edit: no undo
    // step and no signal, the caller lays out and fills every window.
    void startFromDefaults();

    // Recalculates and emits Results, without an edit (a cow entry key, a
    // cancelled command, a model written by hand).
    void recalculate();

    // ---- undo. The design as it was before each of the latest 100 edits,
    // with the stored design it came from.
    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    // Each puts the design back, recalculates and emits changed() once. The
    // design is unsaved afterwards unless the state reached is the one last
    // read or written. False, with nothing done, when there is nothing to
    // take back or a step or a change is under way.
    bool undo();
    bool redo();
    // The start, once the windows show the design: every step is forgotten
    // and the design as it stands counts as saved (nothing typed yet).
    void clearHistory();

    // Several edits as one undo step (a window's session, such as the prices
    // window's); steps nest, the outermost one records.
    void beginStep();
    void endStep();

signals:
    void changed(mavrel::ui::Document::Changes what);
    // canUndo() or canRedo() may have changed.
    void historyChanged();

private:
    enum class Refresh { Recalculate, Price, PriceAndShow };
    // Whether the edit leaves the design as stored (a read).
    enum class Saves { No, Yes };
    template <class Edit>
    bool edit(Refresh refresh, Edit&& coreEdit, Saves saves = Saves::No);
    void finish(const DesignSnapshot& before, Refresh refresh, bool record, Saves saves = Saves::No);
    void setOrigin(DesignOrigin origin);
    DesignSnapshot snapshot() const { return TakeSnapshot(m_, origin()); }
    void announce(Changes what);

    Model& m_;
    WindowState windows_;
    EditHistory history_;
    int stepDepth_ = 0;
    DesignSnapshot stepStart_;
    int announcing_ = 0;
};

// Makes several edits one undo step for its lifetime.
class EditStep {
public:
    explicit EditStep(Document& doc) : doc_(doc) { doc_.beginStep(); }
    ~EditStep() { doc_.endStep(); }
    EditStep(const EditStep&) = delete;
    EditStep& operator=(const EditStep&) = delete;

private:
    Document& doc_;
};

}  // namespace mavrel::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(mavrel::ui::Document::Changes)

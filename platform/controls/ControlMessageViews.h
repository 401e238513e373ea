#pragma once
// Typed views of the control framework's notifications (CM_): the senders,
// hint information and drag records they carry. Included by
// MessageViews.h; not included directly.

struct TCMCancelMode : TMessageView {
    explicit TCMCancelMode(TMessage& M) : TMessageView(M), Sender(M.LParam) {}
    StationMessages::TWhole<TControl*> Sender;
};
struct TCMFocusChanged : TMessageView {
    explicit TCMFocusChanged(TMessage& M) : TMessageView(M), Sender(M.LParam) {}
    StationMessages::TWhole<TWinControl*> Sender;
};
struct TCMChildKey : TMessageView {
    explicit TCMChildKey(TMessage& M) : TMessageView(M), CharCode(M.WParam), Sender(M.LParam) {}
    StationMessages::TLow<Word> CharCode;
    StationMessages::TWhole<TWinControl*> Sender;
};
struct TCMControlChange : TMessageView {
    explicit TCMControlChange(TMessage& M) : TMessageView(M), Control(M.WParam), Inserting(M.LParam)
    {
    }
    StationMessages::TWhole<TControl*> Control;
    StationMessages::TWhole<bool> Inserting;
};
struct TCMChanged : TMessageView {
    explicit TCMChanged(TMessage& M) : TMessageView(M), Child(M.LParam) {}
    StationMessages::TWhole<TControl*> Child;
};
// CM_HINTSHOW: a handler edits *HintInfo; Result 1 cancels the hint.
struct TCMHintShow : TMessageView {
    explicit TCMHintShow(TMessage& M) : TMessageView(M), HintInfo(M.LParam) {}
    StationMessages::TWhole<THintInfo*> HintInfo;
};
// CM_HINTSHOWPAUSE: WasActive tells whether a hint is showing; *Pause is
// the delay in ms before the hint of this control shows.
struct TCMHintShowPause : TMessageView {
    explicit TCMHintShowPause(TMessage& M) : TMessageView(M), WasActive(M.WParam), Pause(M.LParam)
    {
    }
    StationMessages::TLong<LongInt> WasActive;
    StationMessages::TWhole<Integer*> Pause;
};
// CM_DRAG: DragMessage is a TDragMessage value.
struct TCMDrag : TMessageView {
    explicit TCMDrag(TMessage& M)
        : TMessageView(M), DragMessage(M.WParam), Reserved1(M.WParam), DragRec(M.LParam)
    {
    }
    StationMessages::TLow<Word> DragMessage;
    StationMessages::THigh<Word> Reserved1;
    StationMessages::TWhole<TDragRec*> DragRec;
};
// CM_GETDATALINK: Result is the control's data link (TDataLink*), or 0.
using TCMGetDataLink = TWMNoParams;

#pragma once

// Event ids of the item state machine; the same numbers are the row ids of an
// item's "HandleEvents" list. 0-3, 7 and 11 are only machine events; 56, 57 and
// 59-73 are only row flags; the others are both.
enum EGameItemFsmEventId : int {
    kItemEventTouchBegin = 0,
    kItemEventTouchMove = 1,
    kItemEventTouchEnd = 2,
    kItemEventTurnControl = 3,
    kItemEventTurnOperation = 4,
    kItemEventTurnTrigger = 5,
    kItemEventTurnDragTarget = 6,
    kItemEventHitTargetComplete = 7,
    kItemEventHitComplete2ControlBegin = 8,
    kItemEventHitComplete2ControlMove = 9,
    kItemEventHitComplete2Operation = 10,
    kItemEventUseComplete = 11,
    kItemEventRefreshAniBone = 50,
    kItemEventPlateIn = 51,
    kItemEventPaletteOut = 52,
    kItemEventTakeInPalette = 53,
    kItemEventTakeAway = 54,
    kItemEventShakeDevice = 55,
    kItemEventPlaceholder = 56,
    kItemEventReturnAfterUse = 57,
    kItemEventClickDirectTrigger = 58,
    kItemEventSubMenu = 59,
    kItemEventDraw = 60,              // [1] target ClassID, [2] 0 brush / other eraser
    kItemEventSubMenuGraphics = 61,
    kItemEventChangeItem = 62,        // [1] item type + 1
    kItemEventChangeItems = 63,       // [1] item type + 1 (0 skips), [2] game resource
    kItemEventDefaultDress = 64,      // [1] variant index, -1 none
    kItemEventPartnerItem = 65,       // [1] item type + 1
    kItemEventBlockedBy = 66,         // [1] target ClassID
    kItemEventDefaultChange = 67,
    kItemEventDrawGraphics = 68,      // [1] target ClassID, [2] brush / eraser, [3] game resource
    kItemEventNeedItem = 69,          // [1] item ClassID
    kItemEventClearOverlay = 70,      // [1] target ClassID
    kItemEventHideAfterUse = 71,
    kItemEventForceGraphics = 72,
    kItemEventTouchChange = 73,       // [1] game resource
};

// Event ids of a target's state machine; the same numbers are the row ids of a
// target's "EventsParm" list. 0-5, 9 and 10 are only machine events.
enum EGameMonsterFsmEventId : int {
    kMonsterEventTurnReady = 0,
    kMonsterEventTurnIdle = 1,
    kMonsterEventTurnAction = 2,
    kMonsterEventTurnHit = 3,
    kMonsterEventTurnGone = 4,
    kMonsterEventHitEnd = 5,
    kMonsterEventRefreshRes = 6,               // [1] target ClassID, [2] game resource
    kMonsterEventRegrow = 7,
    kMonsterEventHoldHit = 8,
    kMonsterEventDressup = 9,
    kMonsterEventDressdown = 10,
    kMonsterEventStartTransparent = 11,
    kMonsterEventItemCauseAppear = 12,         // [1] item ClassID
    kMonsterEventMonsterCauseAppear = 13,
    kMonsterEventMonsterCauseDisappear = 14,
    kMonsterEventCauseMonsterAppear = 15,      // [1] target ClassID
    kMonsterEventCauseMonsterDisappear = 16,   // [1] target ClassID
    kMonsterEventTouchBegin = 17,
    kMonsterEventTouchMove = 18,
    kMonsterEventTouchEnd = 19,
    kMonsterEventGraphicsBoard = 20,           // [1] mode 0-5, [2] brush, [3] eraser or 0
    kMonsterEventReappear = 21,
    kMonsterEventItemTouchHit = 22,
    kMonsterEventAutoHit = 23,                 // [1] seconds
    kMonsterEventCopyFromMonster = 24,         // [1] target ClassID
    kMonsterEventShowAtReady = 25,
    kMonsterEventGraphicsPass = 26,            // [1] x, [2] y of a 100 x 100 pass area
};

// Position inside an event row (0 is the row's id) or a parameter list.
enum EGameProcessParmIndex : int {
    kProcessParm0 = 0,
    kProcessParm1 = 1,
    kProcessParm2 = 2,
    kProcessParm3 = 3,
};

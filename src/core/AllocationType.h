#pragma once
// The operations of the allocation popup (hand a companion ticket over,
// cancel a handover, receive, return), shared by the screens that open the
// popup and the popup itself.

#include <QtGlobal>

enum class AllocationType : qint32 { DISTRIBUTE_CANCEL = 0, RECEIVE = 1, RETURN = 2, REGISTER = 3, REQUEST = 4 };

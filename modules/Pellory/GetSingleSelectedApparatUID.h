#pragma once

#include <QString>

class IKernel;

// The UID of the one selected device that has an address; otherwise 0, after an
// information box with that title has told the operator what to select.
quint64 GetSingleSelectedApparatUID(IKernel* kernel, const QString& title);

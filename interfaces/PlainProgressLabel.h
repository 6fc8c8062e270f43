#pragma once

class QProgressDialog;

// Makes a progress dialog show its label's text, now and later, as plain text: the texts
// name files and MIB nodes, which must never be taken for markup.
void PlainProgressLabel(QProgressDialog* dialog);

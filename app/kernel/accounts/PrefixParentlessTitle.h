#pragma once

class QWidget;

// The account manager shown without a parent (the first run) carries the program's name in
// front of its title; no other window does.
void PrefixParentlessTitle(QWidget* window);

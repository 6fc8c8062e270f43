#pragma once

class QWidget;

// A window shown without a parent carries the program's name in front of its title.
void PrefixParentlessTitle(QWidget* window);

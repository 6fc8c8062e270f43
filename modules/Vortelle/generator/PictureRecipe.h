#pragma once

#include "PicturePalette.h"

#include <QSize>
#include <QString>

// How a picture is stored: with an alpha channel, as 8-bit palette indices, or opaque RGB.
enum class PictureKind
{
    Alpha,
    Palette,
    Colour
};

// What a device picture shows: its form and what its front carries.
struct DeviceLook
{
    // "rack", "desk", "slim", "chassis", "supply", "radio", "tower" or "stack".
    QString form;
    // Height in rack units, cards of a chassis, units of a stack.
    int units = 1;
    int ports = 0;
    // "rj", "bnc", "fibre" or "serial".
    QString portKind;
    int lamps = 0;
    PicturePalette::Colour accent = PicturePalette::Blue;
};

// One picture to draw: the resource name without ".png", its size and kind, and what to draw.
struct PictureRecipe
{
    QString name;
    QSize size;
    PictureKind kind = PictureKind::Alpha;
    // The drawing's key; "device" for device pictures, which follow their look.
    QString drawing;
    DeviceLook look;
};

#pragma once

#include "ui/gui/ContentUnavailableView.h"

// What a record page shows in place of its content while its record does not exist.
class MissingView : public ContentUnavailableView {
    Q_OBJECT
public:
    explicit MissingView(QWidget* parent = nullptr);
};

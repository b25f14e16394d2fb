/*
 * Shows the stored logo at a fixed height and lets the user replace or remove it. Changes travel
 * one way: Remove, choose and useImageFile all end in write, which changes the store and not the
 * preview. The preview catches up when the row's owner calls showLogo with the stored value, as
 * nothing here listens to the store.
 */
#include "settings/gui/LogoRow.h"

#include "settings/core/SettingChoices.h"
#include "settings/core/SettingsEdit.h"
#include "ui/gui/ImagePicker.h"
#include "ui/gui/Ui.h"

#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

LogoRow::LogoRow(Store& store, int previewHeight, QWidget* parent)
    : QWidget(parent), m_store(store), m_height(previewHeight) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addStretch(1);
    m_preview = new QLabel(this);
    m_preview->setAccessibleName(QStringLiteral("Logo"));
    row->addWidget(m_preview, 0, Qt::AlignVCenter);
    m_remove = new QPushButton(QStringLiteral("Remove"), this);
    m_choose = new QPushButton(QStringLiteral("Choose…"), this);
    for (QAbstractButton* button : {m_remove, m_choose}) {
        Ui::handCursor(button);
        row->addWidget(button, 0, Qt::AlignVCenter);
    }
    connect(m_remove, &QAbstractButton::clicked, this, [this] { write(std::nullopt); });
    connect(m_choose, &QAbstractButton::clicked, this, &LogoRow::choose);
    showLogo(store.db().settings.logo);
}

void LogoRow::showLogo(const std::optional<QByteArray>& logo) {
    // Equal bytes are not decoded again. m_drawn is needed because m_shown starts out empty:
    // without it, a first call with no logo would look unchanged, and "Remove" would stay visible.
    if (m_drawn && logo == m_shown)
        return;
    m_drawn = true;
    m_shown = logo;
    drawPreview();
}

void LogoRow::drawPreview() {
    const QImage image = m_shown ? QImage::fromData(*m_shown) : QImage();
    // Data that reads as no image shows no preview and nothing to remove.
    m_preview->setVisible(!image.isNull());
    m_remove->setVisible(!image.isNull());
    if (image.isNull()) {
        m_preview->clear();
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // Scaled in device pixels to stay sharp: a height of 40 at a ratio of 1.5 gives 60 pixels,
    // which the ratio set below shows as 40 again. The width follows in proportion, and qMax keeps
    // the height at 1 or more.
    QPixmap pixmap =
        QPixmap::fromImage(image.scaledToHeight(qMax(1, qRound(m_height * ratio)), Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    m_preview->setPixmap(pixmap);
}

bool LogoRow::useImageFile(const QString& path) {
    const std::optional<QByteArray> png = ImagePicker::fromFile(path, SettingChoices::logoMaxSide);
    if (!png)
        return false;
    write(png);
    return true;
}

void LogoRow::choose() {
    // A cancelled or unreadable choice leaves the logo as it is and says nothing.
    if (const std::optional<QByteArray> png = ImagePicker::pick(this, SettingChoices::logoMaxSide))
        write(png);
}

// An empty optional is how "Remove" clears the logo.
void LogoRow::write(const std::optional<QByteArray>& logo) {
    SettingsEdit::field(&Database::settings, &Settings::logo).write(m_store, logo);
}

#pragma once

#include "reports/core/ProjectReportPage.h"

#include <QList>
#include <QWidget>

// The report's pages one under another at 82 %, each with a soft shadow, as they will print.
class ProjectReportPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr double scale = 0.82;

    explicit ProjectReportPreview(QWidget* parent = nullptr);
    void setPages(const QList<ProjectReportPage>& pages);
    const QList<ProjectReportPage>& pages() const { return m_pages; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<ProjectReportPage> m_pages;
    TextSetter m_setter;
};

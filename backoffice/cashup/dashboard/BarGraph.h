#pragma once
// The dashboard's bar graphs: groups of bars standing on one baseline, each bar as many pixels high as
// DashboardFigures gives it (a fraction of the full bar height), a caption under each group and, where
// asked, a 0% to 100% scale beside them. The rectangles are the figures' own; the widget only draws them.

#include <QColor>
#include <QString>
#include <QVector>
#include <QWidget>

struct GraphBar {
    int height = 0;
    QColor colour;
};

struct GraphGroup {
    QString caption;
    QVector<GraphBar> bars;
};

class BarGraph : public QWidget
{
    Q_OBJECT
public:
    explicit BarGraph(QWidget *parent = nullptr);

    // The height of a bar at 100 %; the widget is as tall as that plus room for the captions.
    void setFullHeight(int pixels);
    int fullHeight() const { return m_full; }
    void setScale(bool shown);
    void setGroups(const QVector<GraphGroup> &groups);
    const QVector<GraphGroup> &groups() const { return m_groups; }

    // Where the baseline lies and where a bar is drawn, in widget pixels.
    int baseline() const;
    QRect barRect(int group, int bar) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int plotLeft() const;
    int groupWidth() const;

    int m_full = 150;
    bool m_scale = false;
    QVector<GraphGroup> m_groups;
};

#include "tasks/core/BoardOrder.h"

#include <algorithm>

namespace BoardOrder {

QList<TaskItem> todo(const QList<TaskItem>& tasks) {
    QList<TaskItem> ordered;
    QList<TaskItem> unordered;
    for (const TaskItem& task : tasks)
        (task.sortOrder ? ordered : unordered).append(task);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TaskItem& a, const TaskItem& b) { return *a.sortOrder < *b.sortOrder; });
    return ordered + unordered;
}

QHash<QUuid, double> positions(const QList<TaskItem>& visible, const QUuid& moving,
                               const std::optional<QUuid>& before) {
    QList<TaskItem> column = todo(visible);
    QHash<QUuid, double> result;

    std::optional<double> largest;
    for (const TaskItem& task : std::as_const(column))
        if (task.sortOrder)
            largest = std::max(largest.value_or(*task.sortOrder), *task.sortOrder);
    // Cards without a value continue after the largest: with 1, 2.5 and two unset cards, these get
    // 3.5 and 4.5, so the order on screen stays.
    double next = largest ? *largest + 1.0 : 1.0;
    for (TaskItem& task : column) {
        if (task.sortOrder)
            continue;
        task.sortOrder = next;
        result.insert(task.id, next);
        next += 1.0;
    }

    // The moving card is left out, so its old position is never taken for a neighbour.
    QList<TaskItem> others;
    for (const TaskItem& task : std::as_const(column))
        if (task.id != moving)
            others.append(task);

    if (others.size() >= 2) {
        // Values ascend here, so no gap is negative; two equal values give 0 and lead to
        // renumbering.
        double smallest = *others[1].sortOrder - *others[0].sortOrder;
        for (qsizetype i = 2; i < others.size(); ++i)
            smallest = std::min(smallest, *others[i].sortOrder - *others[i - 1].sortOrder);
        if (smallest < crowded) {
            for (qsizetype i = 0; i < others.size(); ++i) {
                others[i].sortOrder = double(i + 1);
                result.insert(others[i].id, double(i + 1));
            }
        }
    }

    const auto target = before ? std::find_if(others.cbegin(), others.cend(),
                                              [&](const TaskItem& task) { return task.id == *before; })
                               : others.cend();
    if (target != others.cend()) {
        const qsizetype i = target - others.cbegin();
        const double b = *target->sortOrder;
        // The first card has no upper neighbour: with b = 1, a becomes 0 and the card lands at
        // 0.5. Between 1 and 2 it lands at 1.5.
        const double a = i > 0 ? *others[i - 1].sortOrder : b - 1.0;
        result.insert(moving, (a + b) * 0.5);
        return result;
    }
    std::optional<double> last;
    for (const TaskItem& task : std::as_const(others))
        last = std::max(last.value_or(*task.sortOrder), *task.sortOrder);
    result.insert(moving, last ? *last + 1.0 : 1.0);
    return result;
}

} // namespace BoardOrder

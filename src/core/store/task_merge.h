#pragma once
// When another program changed the file while this one ran, the save
// applies this program's own changes to what the file holds now, so that
// neither program's work is lost.
#include "stored_tasks.h"

// `base` is what this program read, `ours` what it holds now, `theirs` what
// the file holds now. Tasks are matched by their whole content (date text,
// message, enabled), so an edit or a tick is a task taken away and another
// put in. The result is `ours` without the tasks the other program took
// away, with the tasks it put in at the top, in its order; a put-off is part
// of a task's content, and our tasks keep who they are. A task the two
// changed differently stays in both forms: nothing is lost; the same change
// made by both is made once (merge_counts.h): nothing is doubled. The
// settings as their table says (task_settings.h).
StoredTasks MergeTasks(const StoredTasks& base, const StoredTasks& ours, const StoredTasks& theirs);

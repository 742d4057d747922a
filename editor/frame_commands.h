// editor/frame_commands.h -- add, page, new, delete and insert: the commands that change the
// shape of the sprite. Each tests its own key and returns at once when it is not down.
#pragma once

namespace editor {

void add_frame();     // A held
void page_frames();   // PgUp / PgDn pressed, or the wheel turned
void new_sprite();    // called by the tick while Alt and N are held
void delete_frame();  // Delete pressed
void insert_frame();  // Insert pressed
// C in edit mode: the current frame's hit box to every frame, at the same place against the
// anchor, after a question.
void copy_hit_box_command();

}  // namespace editor

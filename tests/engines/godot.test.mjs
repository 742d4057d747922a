// tests/engines/godot.test.mjs -- exports played by Godot 3 itself (Debian's godot3 under Xvfb,
// GLES2 on the software renderer): a project imports each sheet and SpriteFrames resource,
// places an AnimatedSprite at one point, renders every frame, and each picture must be edit
// mode's view of that frame.
import assert from 'node:assert/strict';
import {execFile} from 'node:child_process';
import {mkdir, readFile, readdir, rm, writeFile} from 'node:fs/promises';
import {basename, join} from 'node:path';
import {after, before, test} from 'node:test';
import {promisify} from 'node:util';

import {differences, editModeView, exportFixture, files, hitbox, keepRenders, kFrameCount,
  kHeight, kPoint, kWidth, pngRgba, variants} from './engine_fixture.mjs';

const run = promisify(execFile);
// Also a sheet in a folder of the project, named there by --res-dir.
const godot = {...variants('godot', 'tres'),
  folder: ['--format', 'godot', '--out', 'sprites/folder-godot.png', '--res-dir', 'res://sprites']};
let dir;

const kProject = `config_version=4

[application]
run/main_scene="res://main.tscn"

[display]
window/size/width=${kWidth}
window/size/height=${kHeight}

[rendering]
quality/driver/driver_name="GLES2"
environment/default_clear_color=Color( 0, 0, 0, 1 )
`;

const kScene = `[gd_scene load_steps=2 format=2]

[ext_resource path="res://main.gd" type="Script" id=1]

[node name="Main" type="Node2D"]
script = ExtResource( 1 )
`;

// Every SpriteFrames resource of the project's top and its sprites/, each frame rendered to renders/NAME-I.png, and
// its hit boxes as Godot reads them to renders/NAME.json.
const kScript = `extends Node2D

func _ready():
	for folder in ["res://", "res://sprites/"]:
		yield(play_all(folder), "completed")
	get_tree().quit()

func play_all(folder):
	yield(get_tree(), "idle_frame")
	var dir = Directory.new()
	dir.open(folder)
	dir.list_dir_begin(true)
	var name = dir.get_next()
	while name != "":
		if name.ends_with(".tres"):
			var sprite = AnimatedSprite.new()
			sprite.frames = load(folder + name)
			var boxes = []
			for box in sprite.frames.get_meta("hitboxes"):
				boxes.append({"x": box.position.x, "y": box.position.y, "w": box.size.x, "h": box.size.y})
			var file = File.new()
			file.open("res://renders/%s.json" % name.get_basename(), File.WRITE)
			file.store_string(to_json(boxes))
			file.close()
			sprite.position = Vector2(${kPoint.x}, ${kPoint.y})
			add_child(sprite)
			for i in range(sprite.frames.get_frame_count("default")):
				sprite.frame = i
				yield(get_tree(), "idle_frame")
				yield(get_tree(), "idle_frame")
				var image = get_viewport().get_texture().get_data()
				image.flip_y()
				image.save_png("res://renders/%s-%d.png" % [name.get_basename(), i])
			remove_child(sprite)
			sprite.free()
		name = dir.get_next()
`;

function godot3(...args) {
  return run('xvfb-run', ['-a', '-s', `-screen 0 ${kWidth * 2}x${kHeight * 2}x24`, 'godot3',
    '--audio-driver', 'Dummy', '--path', dir, ...args], {timeout: 60000});
}

before(async () => {
  dir = await exportFixture(godot);
  await writeFile(join(dir, 'project.godot'), kProject);
  await writeFile(join(dir, 'main.tscn'), kScene);
  await writeFile(join(dir, 'main.gd'), kScript);
  await mkdir(join(dir, 'renders'));
  // The editor imports the sheets as a user's project does the first time it opens. Debian's
  // Godot 3.2.3 crashes while it quits afterwards (signal 11 in its shutdown), so what counts is
  // the import it leaves for every sheet.
  const editor = await godot3('--editor', '--quit').catch((error) => error);
  for (const folder of [dir, join(dir, 'sprites')]) {
    const entries = await readdir(folder);
    for (const sheet of entries.filter((name) => name.endsWith('.png'))) {
      assert.ok(entries.includes(`${sheet}.import`),
          `Godot imported ${sheet}: ${editor.stderr ?? ''}`.slice(0, 2000));
    }
  }
  await godot3();
});
after(async () => {
  if (dir) await rm(dir, {recursive: true, force: true});
});

for (const [name, args] of Object.entries(godot)) {
  test(`Godot 3 plays the ${name} SpriteFrames at the anchor as edit mode shows them`, async () => {
    const {data, scale} = files(args, 'tres');
    const base = basename(data, '.tres');
    const rendered = (await readdir(join(dir, 'renders'))).filter((f) => f.startsWith(base + '-'));
    assert.equal(rendered.length, kFrameCount, 'a picture of every frame');
    const pictures = [];
    for (let i = 0; i < kFrameCount; ++i) {
      const picture = await pngRgba(join(dir, 'renders', `${base}-${i}.png`));
      assert.deepEqual([picture.width, picture.height], [kWidth, kHeight]);
      pictures.push(picture.rgba);
    }
    await keepRenders('godot', name, pictures, scale, [0, 0, 0, 255]);
    const boxes = JSON.parse(await readFile(join(dir, 'renders', `${base}.json`), 'utf8'));
    assert.deepEqual(boxes, pictures.map((_, i) => hitbox(i, scale)), 'hit boxes');
    for (let i = 0; i < kFrameCount; ++i) {
      const wrong = differences(pictures[i], editModeView(i, scale, [0, 0, 0, 255]));
      assert.deepEqual(wrong.slice(0, 8), [], `${name}, frame ${i + 1}: ${wrong.length} pixels differ`);
    }
  });
}

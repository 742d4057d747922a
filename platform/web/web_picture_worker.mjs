// platform/web/web_picture_worker.mjs -- the page's picture decoder off the main thread: one
// picture a Worker, so that a large one leaves the page answering, and all the memory its
// decoding took goes when the page ends the Worker.
import {decodePicture} from './web_pictures.mjs';

self.onmessage = async (event) => {
  const {bytes, kind} = event.data;
  const picture = await decodePicture(bytes, kind);
  const moved = picture ? [picture.pixels.buffer] : [];
  if (picture && picture.colours) moved.push(picture.colours.buffer);
  self.postMessage({picture}, moved);
};

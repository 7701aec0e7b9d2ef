#ifndef VANTIS_GALLERY_FADE_H
#define VANTIS_GALLERY_FADE_H

// Where the gallery's endless cross-fade stands: the picture shown and the
// phase of the fade towards the next one. It has no clock of its own; the
// gallery moves it on by one step for every frame it paints, so the fade
// runs as fast as frames are drawn.
class GalleryFade {
 public:
  // The phase at which sin() is lowest: the next picture has weight 0.
  static constexpr double kStartPhase = 4.71;
  static constexpr double kStep = 0.03;

  int image_pos = 0;
  double cur_alpha_pos = kStartPhase;

  // The weight of the next picture in the frame now due: 0 shows only the
  // current one, 256 only the next one.
  int weight() const;
  // The picture after the current one, the first after the last.
  int next_image(int count) const;
  // Moves on past the frame drawn at weight(): one step of the phase; once
  // the next picture was fully shown it becomes the current one at weight 0.
  void advance(int count);
};

#endif

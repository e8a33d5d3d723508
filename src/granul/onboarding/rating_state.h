#pragma once

// The rating prompt's play-time counter.
struct RatingState {
  bool rating_popup_shown = false;
  double play_time_for_rating = 0.0;
};

#pragma once
// What the thank-you popup shows: six making-of photos (screens of the game itself) with their
// captions, and the developer's six thank-you messages in Spanish and in English.
#include <array>

struct SupportPhoto {
  const char* file;         // under assets/images/
  const char* caption_key;  // translation key
};

inline constexpr std::array<SupportPhoto, 6> SUPPORT_PHOTOS = {{
    {"images/making_of_trailer.png", "THANKS_IMG_TRAILER"},
    {"images/making_of_thanks.png", "THANKS_IMG_PHOTO"},
    {"images/Primera_Interfaz.png", "THANKS_IMG_INTERFACE"},
    {"images/making_of_music.png", "THANKS_IMG_MUSIC"},
    {"images/making_of_store.png", "THANKS_IMG_GOOGLE_PLAY"},
    {"images/making_of_achievements.png", "THANKS_IMG_ACHIEVEMENTS"},
}};
constexpr int FIRST_INTERFACE_PHOTO = 2;  // shown as it was taken, even when landscape

inline constexpr std::array<const char*, 6> SUPPORT_MESSAGES_ES = {
    "¡Gracias de corazón! Ver un anuncio porque quieres es lo más bonito que le puede pasar a un juego pequeño. 💛",
    "Acabas de pagar un café de madrugada mientras arreglaba otro bug de la lava. ¡Gracias! ☕",
    "Cada anuncio que ves a propósito me da tiempo para añadir materiales nuevos. ¡Eres increíble! 🧪",
    "No sabes lo que significa esto para mí. Gracias por apoyar a un desarrollador independiente. 🙏",
    "Con tu ayuda Granul sigue creciendo, grano a grano. ¡Mil gracias! 🏖️",
    "Me has alegrado el día. Vuelve al juego y hazlo explotar todo, te lo has ganado. 💥",
};

inline constexpr std::array<const char*, 6> SUPPORT_MESSAGES_EN = {
    "Thank you from the heart! Watching an ad because you want to is the kindest thing a small game can get. 💛",
    "You just paid for a late-night coffee while I fixed another lava bug. Thank you! ☕",
    "Every ad you choose to watch gives me time to add new materials. You're amazing! 🧪",
    "You have no idea how much this means to me. Thanks for backing an independent developer. 🙏",
    "With your help Granul keeps growing, grain by grain. Thanks a million! 🏖️",
    "You made my day. Go back and blow everything up, you've earned it. 💥",
};

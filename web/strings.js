// The page's own words, before the game (and its translations) has loaded: in the six languages
// of the game, chosen from the browser's languages (English when none of them matches).
var granulStrings = {
  en: {
    loading: "Loading Granul…",
    starting: "Starting…",
    stopped: "Granul stopped: ",
    canvas: "Granul: a falling-sand world to paint and play with",
    isolationTitle: "Granul cannot start here",
    isolationInsecure:
      "This address is not secure, so the browser does not let the game run its threads. Open Granul over https, or on this computer at http://localhost.",
    isolationNoWorker:
      "The browser refused the game's helper (its service worker), which the game needs when the site does not send its own security headers. Allow the site's storage and reload, or serve the game with scripts/serve-web.",
  },
  es: {
    loading: "Cargando Granul…",
    starting: "Iniciando…",
    stopped: "Granul se detuvo: ",
    canvas: "Granul: un mundo de arena que cae para pintar y jugar",
    isolationTitle: "Granul no puede empezar aquí",
    isolationInsecure:
      "Esta dirección no es segura, así que el navegador no deja que el juego use sus hilos. Abre Granul por https, o en este ordenador en http://localhost.",
    isolationNoWorker:
      "El navegador rechazó el ayudante del juego (su service worker), que el juego necesita cuando el sitio no envía sus propias cabeceras de seguridad. Permite el almacenamiento del sitio y recarga, o sirve el juego con scripts/serve-web.",
  },
  it: {
    loading: "Caricamento di Granul…",
    starting: "Avvio…",
    stopped: "Granul si è fermato: ",
    canvas: "Granul: un mondo di sabbia che cade da dipingere e con cui giocare",
    isolationTitle: "Granul non può partire qui",
    isolationInsecure:
      "Questo indirizzo non è sicuro, quindi il browser non lascia che il gioco usi i suoi thread. Apri Granul tramite https, oppure su questo computer a http://localhost.",
    isolationNoWorker:
      "Il browser ha rifiutato l'aiutante del gioco (il suo service worker), che serve quando il sito non invia le proprie intestazioni di sicurezza. Consenti l'archiviazione del sito e ricarica, oppure servi il gioco con scripts/serve-web.",
  },
  fr: {
    loading: "Chargement de Granul…",
    starting: "Démarrage…",
    stopped: "Granul s'est arrêté : ",
    canvas: "Granul : un monde de sable qui tombe, à peindre et à jouer",
    isolationTitle: "Granul ne peut pas démarrer ici",
    isolationInsecure:
      "Cette adresse n'est pas sécurisée, le navigateur ne laisse donc pas le jeu utiliser ses fils d'exécution. Ouvrez Granul en https, ou sur cet ordinateur à http://localhost.",
    isolationNoWorker:
      "Le navigateur a refusé l'assistant du jeu (son service worker), nécessaire quand le site n'envoie pas ses propres en-têtes de sécurité. Autorisez le stockage du site et rechargez, ou servez le jeu avec scripts/serve-web.",
  },
  de: {
    loading: "Granul wird geladen…",
    starting: "Wird gestartet…",
    stopped: "Granul wurde angehalten: ",
    canvas: "Granul: eine Welt aus rieselndem Sand zum Malen und Spielen",
    isolationTitle: "Granul kann hier nicht starten",
    isolationInsecure:
      "Diese Adresse ist nicht sicher, deshalb lässt der Browser das Spiel seine Threads nicht nutzen. Öffne Granul über https oder auf diesem Computer unter http://localhost.",
    isolationNoWorker:
      "Der Browser hat den Helfer des Spiels (seinen Service Worker) abgelehnt, den das Spiel braucht, wenn die Seite keine eigenen Sicherheits-Header sendet. Erlaube der Seite den Speicher und lade neu, oder stelle das Spiel mit scripts/serve-web bereit.",
  },
  pt: {
    loading: "A carregar o Granul…",
    starting: "A iniciar…",
    stopped: "O Granul parou: ",
    canvas: "Granul: um mundo de areia que cai para pintar e brincar",
    isolationTitle: "O Granul não pode começar aqui",
    isolationInsecure:
      "Este endereço não é seguro, por isso o navegador não deixa o jogo usar os seus fios de execução. Abre o Granul por https, ou neste computador em http://localhost.",
    isolationNoWorker:
      "O navegador recusou o ajudante do jogo (o seu service worker), de que o jogo precisa quando o site não envia os seus próprios cabeçalhos de segurança. Permite o armazenamento do site e recarrega, ou serve o jogo com scripts/serve-web.",
  },
};

// The player's language among the six, from the browser's list; "en" otherwise.
function granulLanguage(list) {
  for (var i = 0; i < list.length; i++) {
    var code = String(list[i] || "").toLowerCase().slice(0, 2);
    if (granulStrings[code]) return code;
  }
  return "en";
}

function granulText(key) {
  var lang = granulLanguage(navigator.languages || [navigator.language]);
  return granulStrings[lang][key] || granulStrings.en[key];
}

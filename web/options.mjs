// Command-line options of the web scripts: "--name value" pairs.
export function option(name, fallback, args = process.argv.slice(2)) {
  const i = args.indexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
}

// Every argument as one of the known "--name value" pairs (defaults for the rest); an unknown
// name or a name without its value throws, saying which.
export function parseOptions(args, defaults) {
  const o = { ...defaults };
  for (let i = 0; i < args.length; i += 2) {
    if (!(args[i] in defaults)) throw new Error(`unknown option "${args[i]}" (known: ${Object.keys(defaults).join(", ")})`);
    if (i + 1 >= args.length) throw new Error(`${args[i]} needs a value`);
    o[args[i]] = args[i + 1];
  }
  return o;
}

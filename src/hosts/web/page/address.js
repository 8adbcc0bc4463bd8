// The page's address as the program's command line: each parameter of the query is the
// option of its name, `script` a file of that name holding its lines (separated by ';'),
// `play` and `timedemo` recordings fetched from the site. And the program's complaints about
// them in the page's own words: "seed=abc: not a number from 0 to 2^64-1", not the command
// line's "--seed: 'abc' is not in 0..2^64-1 (see mukha --help)".
var mukhaAddress = (function () {
  'use strict';

  const ValueOptions = ['seed', 'start-kills', 'until', 'volume'];
  const FlagOptions = ['mute', 'no-focus-pause'];
  const RecordingOptions = ['play', 'timedemo'];
  const ScriptName = 'script';
  const Names = ValueOptions.concat(FlagOptions, [ScriptName], RecordingOptions);
  // A flag's value: on, off, or neither.
  const On = ['', '1', 'yes', 'true', 'on'], Off = ['0', 'no', 'false', 'off'];

  // The file a recording's address is kept in: its last part, in characters any file name
  // may hold.
  function fileName(url) {
    const last = url.split(/[/?#]/).filter((part) => part).pop() || '';
    return /^[A-Za-z0-9._-]{1,64}$/.test(last) && !/^\.+$/.test(last) ? last : 'recording';
  }

  // Returns {args, script, fetches: [{url, file}], params} or {error, params} with the line
  // the page shows. `stored` holds the volume and mute the player last set.
  function commandLine(search, stored) {
    const args = [], fetches = [], params = [];
    let script = null;
    const seen = new Set();
    // (No destructuring in loops: emscripten's JavaScript optimizer mangles it.)
    for (const pair of new URLSearchParams(search)) {
      const name = pair[0], value = pair[1];
      params.push({name, value});
      seen.add(name);
      if (ValueOptions.includes(name)) {
        args.push('--' + name, value);
      } else if (FlagOptions.includes(name)) {
        if (On.includes(value.toLowerCase())) {
          args.push('--' + name);
        } else if (!Off.includes(value.toLowerCase())) {
          return {error: shown(name, value) + ': not 1 or 0 (yes or no)', params};
        }
      } else if (name === ScriptName) {
        script = (script === null ? '' : script + '\n') + value.split(';').join('\n') + '\n';
      } else if (RecordingOptions.includes(name)) {
        const file = fileName(value);
        fetches.push({url: value, file, name});
        args.push('--' + name, file);
      } else {
        return {error: shown(name, value) + ': not a parameter of this page (' + Names.join(', ') + ')',
                params};
      }
    }
    if (script !== null) args.push('--script', ScriptName);
    // Volume and mute as the player last set them, unless the address says otherwise.
    if (!seen.has('volume') && stored.volume !== null) args.push('--volume', stored.volume);
    if (!seen.has('mute') && stored.mute) args.push('--mute');
    return {args, script, fetches, params};
  }

  function shown(name, value) {
    return value === '' ? name : name + '=' + value;
  }

  // One line the program wrote on its error output, in the words of the page's parameters.
  function explain(line, params) {
    let text = line.replace(/^mukha: /, '').replace(/ \(see mukha --help\)$/, '');
    const option = /^--([a-z-]+): (.*)$/.exec(text);
    if (option) {
      const name = option[1];
      let rest = option[2];
      const range = /^(?:'.*'|\S+) is not in (\S+)\.\.(\S+)$/.exec(rest);
      const given = params.filter((p) => p.name === name);
      if (range) rest = 'not a number from ' + range[1] + ' to ' + range[2];
      if (rest === 'takes no value') rest = 'not 1 or 0 (yes or no)';
      return (given.length === 1 ? shown(name, given[0].value) : name) + ': ' + rest;
    }
    const scriptLine = /^script:(\d+): (.*)$/.exec(text);
    if (scriptLine) return 'script line ' + scriptLine[1] + ': ' + scriptLine[2];
    for (const p of params) {
      if (RecordingOptions.includes(p.name) && text.startsWith(fileName(p.value) + ': ')) {
        return shown(p.name, p.value) + text.slice(fileName(p.value).length);
      }
    }
    return text;
  }

  return {commandLine, explain, ScriptName};
})();

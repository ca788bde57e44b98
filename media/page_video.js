// Follows the videos of one frame of a page for the program and carries out its requests. Runs in
// a world of its own in every frame, so the site's scripts neither see this nor reach the
// channel. Only the top frame reaches the channel; a sub-frame's script speaks to the top frame's
// through window messages, which the site's scripts see too: each one is signed with a key that
// only these scripts know and numbered, so none can be made up or sent again. A page without
// video only pays for the listeners: the channel is built when the first video event comes.
(function () {
    'use strict';
    var kKey = '@KEY@';
    var kTag = 'tessik-media';
    var kReportEveryMs = 1000;
    var kIsTop = window.top === window;
    // Tells this document's reports from those of the page before it, which may still be on
    // their way when this one starts.
    var kDocument = String(Math.random()).slice(2) + '-' + Date.now();
    var videos = []; // the elements followed, in the order they first reported
    var lastReport = [];
    var bridge = null;
    var connecting = false;
    var sent = 0; // the number of the last message this document signed
    var heard = {}; // per document: the number of the last message taken from it
    var frames = {}; // in the top frame: each sub-frame document's window
    var pending = []; // in the top frame: reports waiting for the channel

    function Number_(value) { return isFinite(value) ? value : -1; }

    // SHA-256 over bytes, and HMAC over it: the signature of a message.
    var kRound = [];
    (function () {
        var found = 0;
        for (var candidate = 2; found < 64; ++candidate) {
            var prime = true;
            for (var d = 2; d * d <= candidate; ++d)
                if (candidate % d === 0) { prime = false; break; }
            if (prime)
                kRound[found++] = (Math.pow(candidate, 1 / 3) % 1) * 4294967296 | 0;
        }
    })();
    function Sha256(bytes) {
        var h = [0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c,
            0x1f83d9ab, 0x5be0cd19];
        var length = bytes.length;
        var padded = new Uint8Array(((length + 9 + 63) >> 6) << 6);
        padded.set(bytes);
        padded[length] = 0x80;
        var bits = length * 8;
        for (var i = 0; i < 8; ++i)
            padded[padded.length - 1 - i] = (bits / Math.pow(2, 8 * i)) & 0xff;
        var w = new Array(64);
        for (var block = 0; block < padded.length; block += 64) {
            for (var t = 0; t < 16; ++t)
                w[t] = (padded[block + 4 * t] << 24) | (padded[block + 4 * t + 1] << 16)
                    | (padded[block + 4 * t + 2] << 8) | padded[block + 4 * t + 3];
            for (t = 16; t < 64; ++t) {
                var a15 = w[t - 15], a2 = w[t - 2];
                var s0 = ((a15 >>> 7) | (a15 << 25)) ^ ((a15 >>> 18) | (a15 << 14)) ^ (a15 >>> 3);
                var s1 = ((a2 >>> 17) | (a2 << 15)) ^ ((a2 >>> 19) | (a2 << 13)) ^ (a2 >>> 10);
                w[t] = (w[t - 16] + s0 + w[t - 7] + s1) | 0;
            }
            var v = h.slice();
            for (t = 0; t < 64; ++t) {
                var e = v[4], aa = v[0];
                var S1 = ((e >>> 6) | (e << 26)) ^ ((e >>> 11) | (e << 21)) ^ ((e >>> 25) | (e << 7));
                var ch = (e & v[5]) ^ (~e & v[6]);
                var t1 = (v[7] + S1 + ch + kRound[t] + w[t]) | 0;
                var S0 = ((aa >>> 2) | (aa << 30)) ^ ((aa >>> 13) | (aa << 19)) ^ ((aa >>> 22) | (aa << 10));
                var maj = (aa & v[1]) ^ (aa & v[2]) ^ (v[1] & v[2]);
                v = [(t1 + S0 + maj) | 0, aa, v[1], v[2], (v[3] + t1) | 0, e, v[5], v[6]];
            }
            for (i = 0; i < 8; ++i)
                h[i] = (h[i] + v[i]) | 0;
        }
        var out = new Uint8Array(32);
        for (i = 0; i < 32; ++i)
            out[i] = (h[i >> 2] >>> (24 - 8 * (i & 3))) & 0xff;
        return out;
    }
    var kKeyBytes = new TextEncoder().encode(kKey);
    function Sign(text) {
        var key = new Uint8Array(64);
        key.set(kKeyBytes.length > 64 ? Sha256(kKeyBytes) : kKeyBytes);
        var message = new TextEncoder().encode(text);
        var inner = new Uint8Array(64 + message.length);
        var outer = new Uint8Array(64 + 32);
        for (var i = 0; i < 64; ++i) {
            inner[i] = key[i] ^ 0x36;
            outer[i] = key[i] ^ 0x5c;
        }
        inner.set(message, 64);
        outer.set(Sha256(inner), 64);
        var hex = '';
        Sha256(outer).forEach(function (b) { hex += (b < 16 ? '0' : '') + b.toString(16); });
        return hex;
    }

    function Post(target, body) {
        body.from = kDocument;
        body.number = ++sent;
        var text = JSON.stringify(body);
        target.postMessage({ tag: kTag, body: text, signature: Sign(text) }, '*');
    }

    // The body of a message of ours meant for this document's world, or null.
    function Open(event) {
        var data = event.data;
        if (!data || data.tag !== kTag || typeof data.body !== 'string'
            || typeof data.signature !== 'string' || data.body.length > 65536)
            return null;
        if (Sign(data.body) !== data.signature)
            return null;
        var body;
        try {
            body = JSON.parse(data.body);
        } catch (e) {
            return null;
        }
        if (!body || typeof body.from !== 'string' || !(body.number > (heard[body.from] || 0)))
            return null;
        heard[body.from] = body.number;
        return body;
    }

    function Report(index, event) {
        var target = videos[index];
        lastReport[index] = Date.now();
        var report = {
            kind: 'report', document: kDocument, frame: location.href, element: index,
            event: event, paused: target.paused, ended: target.ended,
            position: Number_(target.currentTime), duration: Number_(target.duration),
            rate: Number_(target.playbackRate), volume: Number_(target.volume),
            muted: target.muted
        };
        if (kIsTop)
            Send(report);
        else
            Post(window.top, report);
    }

    // In the top frame: over the channel, once there is one.
    function Send(report) {
        if (!bridge) {
            if (pending.length < 64)
                pending.push(report);
            Connect();
            return;
        }
        report.page = kDocument;
        report.address = location.href;
        bridge.Report(report);
    }

    function Connect() {
        // A new page process may get the channel only after this document began: asked again
        // at the next event.
        if (connecting || typeof qt === 'undefined' || !qt.webChannelTransport)
            return;
        connecting = true;
        new (MakeChannel())(qt.webChannelTransport, function (channel) {
            bridge = channel.objects.pageVideo;
            bridge.Command.connect(OnChannelCommand);
            var waiting = pending;
            pending = [];
            waiting.forEach(Send);
        });
    }

    function OnChannelCommand(document_, element, action, value) {
        var command = { kind: 'command', document: document_, element: Number(element),
            action: action, value: value };
        if (document_ === kDocument)
            Act(command);
        else if (frames[document_])
            Post(frames[document_], command);
    }

    function Act(command) {
        var target = videos[command.element];
        if (!target)
            return;
        var value = command.value;
        if (command.action === 'play') {
            var started = target.play();
            if (started && started.catch)
                started.catch(function () {});
        } else if (command.action === 'pause') {
            target.pause();
        } else if (command.action === 'seek' && isFinite(value)) {
            target.currentTime = Math.max(0, value);
        } else if (command.action === 'rate' && isFinite(value) && value > 0) {
            target.playbackRate = value;
        } else if (command.action === 'volume' && isFinite(value)) {
            target.volume = Math.min(1, Math.max(0, value));
            if (value > 0)
                target.muted = false;
        }
    }

    window.addEventListener('message', function (event) {
        var body = Open(event);
        if (!body)
            return;
        if (kIsTop && body.kind === 'report' && body.document === body.from) {
            frames[body.from] = event.source;
            Send(body);
        } else if (kIsTop && body.kind === 'key' && body.document === body.from) {
            Send(body);
        } else if (kIsTop && body.kind === 'gone' && frames[body.from]) {
            delete frames[body.from];
            Send({ kind: 'gone', document: body.from, frame: '', element: -1, event: 'gone' });
        } else if (!kIsTop && body.kind === 'command' && body.document === kDocument) {
            Act(body);
        }
    }, true);

    // Space, Left and Right for the program's player, unless the page (its own player, a text
    // field, a focused control) takes the key itself. Listened for last, on the window: a page
    // that handles the key has said so (preventDefault) by then.
    function TakesKeys(target) {
        if (!target || !(target instanceof Element))
            return false;
        if (target.isContentEditable)
            return true;
        var name = target.localName;
        return name === 'input' || name === 'textarea' || name === 'select' || name === 'button'
            || name === 'video' && target.controls;
    }
    window.addEventListener('keydown', function (event) {
        if (event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey
            || event.shiftKey || event.isComposing)
            return;
        var key = { ' ': 'toggle', 'ArrowLeft': 'back', 'ArrowRight': 'forward' }[event.key];
        if (!key || TakesKeys(event.target)
            || (!videos.length && !(kIsTop && Object.keys(frames).length)))
            return;
        event.preventDefault();
        var body = { kind: 'key', document: kDocument, frame: location.href, element: -1,
            event: key };
        if (kIsTop)
            Send(body);
        else
            Post(window.top, body);
    }, false);

    if (!kIsTop) {
        window.addEventListener('pagehide', function () {
            if (videos.length)
                Post(window.top, { kind: 'gone' });
        }, true);
    }

    function OnMediaEvent(event) {
        var element = event.target;
        if (!(element instanceof HTMLVideoElement))
            return;
        var index = videos.indexOf(element);
        if (index < 0) {
            if (videos.length >= 32)
                return;
            index = videos.push(element) - 1;
            lastReport.push(0);
        }
        if (event.type === 'timeupdate' && Date.now() - lastReport[index] < kReportEveryMs)
            return;
        Report(index, event.type);
    }

    // Media events do not bubble; the capture phase on the document sees them all.
    ['play', 'playing', 'pause', 'ended', 'seeked', 'durationchange', 'loadedmetadata',
        'timeupdate', 'emptied', 'ratechange', 'volumechange'].forEach(function (type) {
        document.addEventListener(type, OnMediaEvent, true);
    });

    function MakeChannel() {
        //@CHANNEL@
        return QWebChannel;
    }
})();

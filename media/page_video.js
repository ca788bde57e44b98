// Follows the page's video for the program and carries out its requests. Runs in a world of its
// own, so the site's scripts neither see this nor reach the channel. A page without video only
// pays for the listeners: the channel is built when the first video event comes.
(function () {
    'use strict';
    if (window.top !== window)
        return;
    var kReportEveryMs = 1000;
    var video = null; // the element followed: the last one that played, else the first to report
    var bridge = null;
    var connecting = false;
    var lastReport = 0;
    // Tells this document's reports from those of the page before it, which may still be on
    // their way when this one starts.
    var kDocument = String(Math.random()).slice(2) + '-' + Date.now();

    function Number_(value) { return isFinite(value) ? value : -1; }

    function Report(event) {
        if (!video)
            return;
        if (!bridge) {
            Connect();
            return;
        }
        lastReport = Date.now();
        bridge.Report(kDocument, location.href, event, video.paused, video.ended, Number_(video.currentTime),
            Number_(video.duration));
    }

    function Connect() {
        // A new page process may get the channel only after this document began: asked again
        // at the next event.
        if (connecting || typeof qt === 'undefined' || !qt.webChannelTransport)
            return;
        connecting = true;
        new (MakeChannel())(qt.webChannelTransport, function (channel) {
            bridge = channel.objects.pageVideo;
            bridge.Command.connect(OnCommand);
            Report('state');
        });
    }

    function OnCommand(action, seconds) {
        var target = video || document.querySelector('video');
        if (!target)
            return;
        video = target;
        if (action === 'play') {
            var started = target.play();
            if (started && started.catch)
                started.catch(function () {});
        } else if (action === 'pause') {
            target.pause();
        } else if (action === 'seek' && isFinite(seconds)) {
            target.currentTime = Math.max(0, seconds);
        }
    }

    function OnMediaEvent(event) {
        var element = event.target;
        if (!(element instanceof HTMLVideoElement))
            return;
        if (event.type === 'play' || !video)
            video = element;
        if (element !== video)
            return;
        if (event.type === 'timeupdate' && Date.now() - lastReport < kReportEveryMs)
            return;
        Report(event.type);
    }

    // Media events do not bubble; the capture phase on the document sees them all.
    ['play', 'playing', 'pause', 'ended', 'seeked', 'durationchange', 'loadedmetadata',
        'timeupdate', 'emptied'].forEach(function (type) {
        document.addEventListener(type, OnMediaEvent, true);
    });

    function MakeChannel() {
        //@CHANNEL@
        return QWebChannel;
    }
})();

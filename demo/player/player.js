// The demo site's frame player: the film as an HLS stream through hls.js (Media Source), its own
// controls and keys, an optional pre-roll, and its state posted to the embedding page.
(function () {
    'use strict';

    var kSkipAfterSeconds = 3;
    var kSeekStepSeconds = 5;
    var kFatalRetries = 3;
    var kVolumeStep = 0.1;

    var box = document.getElementById('player');
    var film = document.getElementById('film');
    var playButton = document.getElementById('play');
    var seek = document.getElementById('seek');
    var time = document.getElementById('time');
    var speed = document.getElementById('speed');
    var muteButton = document.getElementById('mute');
    var fullscreenButton = document.getElementById('fullscreen');
    var message = document.getElementById('message');
    var ad = document.getElementById('ad');
    var adVideo = document.getElementById('ad-video');
    var adSkip = document.getElementById('ad-skip');
    var parentOrigin = box.dataset.parent;
    var seeking = false;

    function Current() {
        return ad ? adVideo : film;
    }

    function Clock(seconds) {
        if (!isFinite(seconds) || seconds < 0)
            seconds = 0;
        var whole = Math.floor(seconds);
        var minutes = Math.floor(whole / 60);
        var rest = whole % 60;
        return (minutes < 10 ? '0' : '') + minutes + ':' + (rest < 10 ? '0' : '') + rest;
    }

    function ShowMessage(text) {
        message.textContent = text;
        message.hidden = !text;
    }

    function PostState(event) {
        if (!window.parent || window.parent === window)
            return;
        window.parent.postMessage({
            source: 'tessik-player',
            event: event,
            ad: !!ad,
            currentTime: film.currentTime,
            duration: isFinite(film.duration) ? film.duration : 0,
            paused: film.paused,
            playbackRate: film.playbackRate,
            volume: film.volume,
            muted: film.muted,
            fullscreen: document.fullscreenElement === box,
            blobSource: film.currentSrc.indexOf('blob:') === 0,
            adCurrentTime: ad ? adVideo.currentTime : 0,
            adPaused: ad ? adVideo.paused : true
        }, parentOrigin);
    }

    function ShowTime() {
        var video = Current();
        if (!seeking) {
            seek.max = isFinite(video.duration) ? String(video.duration) : '0';
            seek.value = String(video.currentTime);
        }
        time.textContent = Clock(seeking ? Number(seek.value) : video.currentTime) + ' / '
            + Clock(video.duration);
    }

    function ShowPlaying() {
        var paused = Current().paused;
        playButton.textContent = paused ? '播放' : '暂停';
        playButton.title = (paused ? '播放' : '暂停') + ' (k)';
        box.classList.toggle('paused', paused);
    }

    function ShowSound() {
        var video = Current();
        muteButton.textContent = video.muted ? '取消静音' : '静音';
    }

    function ShowSpeed() {
        var value = String(film.playbackRate);
        var known = false;
        for (var i = 0; i < speed.options.length; ++i)
            if (Number(speed.options[i].value) === film.playbackRate)
                known = true;
        // A speed set from outside the menu (the desktop's media controls) is shown as it is.
        if (!known) {
            var option = document.createElement('option');
            option.value = value;
            option.textContent = value + 'x';
            var next = null;
            for (var k = speed.options.length - 1; k >= 0; --k)
                if (Number(speed.options[k].value) > film.playbackRate)
                    next = speed.options[k];
            speed.insertBefore(option, next);
        }
        for (var j = 0; j < speed.options.length; ++j)
            if (Number(speed.options[j].value) === film.playbackRate)
                speed.selectedIndex = j;
    }

    function Play(video) {
        var started = video.play();
        if (started && started.catch)
            started.catch(function () { ShowPlaying(); });
    }

    function TogglePlay() {
        var video = Current();
        if (video.paused)
            Play(video);
        else
            video.pause();
    }

    function SeekBy(seconds) {
        if (ad)
            return;
        var end = isFinite(film.duration) ? film.duration : film.currentTime + seconds;
        film.currentTime = Math.max(0, Math.min(end, film.currentTime + seconds));
    }

    function ToggleFullscreen() {
        if (document.fullscreenElement)
            document.exitFullscreen();
        else if (box.requestFullscreen)
            box.requestFullscreen().catch(function () {});
    }

    // The menu's next speed up (step 1) or down (-1), as its keys choose it.
    function StepSpeed(step) {
        var index = Math.max(0, Math.min(speed.options.length - 1, speed.selectedIndex + step));
        film.playbackRate = Number(speed.options[index].value);
    }

    function StepVolume(step) {
        var video = Current();
        video.volume = Math.round(Math.max(0, Math.min(1, video.volume + step)) * 100) / 100;
    }

    function ToggleMute() {
        var video = Current();
        video.muted = !video.muted;
        if (video !== film)
            film.muted = video.muted;
    }

    // The stream: Media Source through hls.js, or the browser's own HLS where it has it.
    function AttachStream() {
        var source = box.dataset.src;
        if (window.Hls && window.Hls.isSupported()) {
            var retries = 0;
            var hls = new window.Hls({ startPosition: -1 });
            hls.on(window.Hls.Events.ERROR, function (name, data) {
                if (!data.fatal)
                    return;
                if (retries++ >= kFatalRetries) {
                    ShowMessage('视频加载失败，请稍后再试');
                    hls.destroy();
                } else if (data.type === window.Hls.ErrorTypes.MEDIA_ERROR) {
                    hls.recoverMediaError();
                } else {
                    hls.startLoad();
                }
            });
            hls.loadSource(source);
            hls.attachMedia(film);
            window.playerHls = hls;
        } else if (film.canPlayType('application/vnd.apple.mpegurl')) {
            film.src = source;
        } else if (!window.Hls) {
            ShowMessage('播放器加载失败，请刷新重试');
        } else {
            ShowMessage('您的浏览器不支持播放此视频');
        }
    }

    function EndAd() {
        if (!ad)
            return;
        adVideo.pause();
        adVideo.removeAttribute('src');
        adVideo.load();
        ad.remove();
        ad = null;
        adVideo = null;
        PostState('adend');
        ShowTime();
        ShowSound();
        Play(film);
    }

    function StartAd() {
        adVideo.addEventListener('timeupdate', function () {
            // Emptying the ended advertisement sends one more, after it has gone.
            if (!ad)
                return;
            var left = Math.ceil(kSkipAfterSeconds - adVideo.currentTime);
            if (left > 0) {
                adSkip.textContent = left + ' 秒后可跳过';
            } else if (adSkip.disabled) {
                adSkip.disabled = false;
                adSkip.textContent = '跳过广告';
            }
            ShowTime();
            PostState('adtimeupdate');
        });
        adVideo.addEventListener('ended', EndAd);
        // An advertisement that cannot play never keeps the film from playing.
        adVideo.addEventListener('error', EndAd);
        adVideo.addEventListener('play', ShowPlaying);
        adVideo.addEventListener('pause', ShowPlaying);
        adVideo.addEventListener('volumechange', ShowSound);
        adSkip.addEventListener('click', function (e) {
            e.stopPropagation();
            if (!adSkip.disabled)
                EndAd();
        });
        PostState('adstart');
        Play(adVideo);
    }

    playButton.addEventListener('click', TogglePlay);
    fullscreenButton.addEventListener('click', ToggleFullscreen);
    muteButton.addEventListener('click', ToggleMute);
    film.addEventListener('click', TogglePlay);
    film.addEventListener('dblclick', ToggleFullscreen);
    seek.addEventListener('input', function () {
        seeking = true;
        ShowTime();
    });
    seek.addEventListener('change', function () {
        seeking = false;
        if (!ad)
            film.currentTime = Number(seek.value);
        ShowTime();
    });
    speed.addEventListener('change', function () {
        film.playbackRate = Number(speed.value);
    });

    document.addEventListener('keydown', function (e) {
        if (e.ctrlKey || e.altKey || e.metaKey || e.target === speed)
            return;
        switch (e.key) {
        case ' ':
        case 'k':
            TogglePlay();
            break;
        case 'f':
            ToggleFullscreen();
            break;
        case 'm':
            ToggleMute();
            break;
        case 'ArrowLeft':
            SeekBy(-kSeekStepSeconds);
            break;
        case 'ArrowRight':
            SeekBy(kSeekStepSeconds);
            break;
        case 'ArrowUp':
            StepVolume(kVolumeStep);
            break;
        case 'ArrowDown':
            StepVolume(-kVolumeStep);
            break;
        case '>':
            StepSpeed(1);
            break;
        case '<':
            StepSpeed(-1);
            break;
        default:
            return;
        }
        e.preventDefault();
    });

    document.addEventListener('fullscreenchange', function () {
        var full = document.fullscreenElement === box;
        fullscreenButton.textContent = full ? '退出全屏' : '全屏';
        box.classList.toggle('full', full);
        PostState('fullscreenchange');
    });

    ['play', 'pause', 'seeked', 'ended', 'loadedmetadata', 'durationchange'].forEach(function (name) {
        film.addEventListener(name, function () {
            ShowPlaying();
            ShowTime();
            PostState(name);
        });
    });
    film.addEventListener('timeupdate', function () {
        ShowTime();
        PostState('timeupdate');
    });
    film.addEventListener('ratechange', function () {
        ShowSpeed();
        PostState('ratechange');
    });
    film.addEventListener('volumechange', function () {
        ShowSound();
        PostState('volumechange');
    });

    // Without a pre-roll the film starts as soon as it can; with one, when the pre-roll ends.
    film.autoplay = !ad;
    AttachStream();
    ShowPlaying();
    ShowSound();
    if (ad)
        StartAd();
})();

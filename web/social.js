// The canvas page's side of the social network: the functions the game calls through the page
// bridge, over the social network's HTTPS interface (POST <endpoint>session/open, graph, dialog,
// session/permissions, with the access token in an Authorization header, never in an address).
// The page signs the player in, reads the graph, draws the request dialogs and posts stories; it
// answers the game by calling Module.quillmarkCallback(name, ...args).
//
// Every call is run one after the other (one dialog at a time), so each function's answers come
// in the order it was called. A function returns true when it took the call. What did not go
// through is answered with "socialRequestFailed"(name, reason), after "socialPermissionNeeded"
// (permissions) when the network wants a permission first.
//
// The session is kept in the page's storage ("quillmark.social_session": the token and when it
// expires), as the network's own page would keep it: a later visit signs in without asking. The
// token is never written to the console. Dialogs wait for the player's Send or Cancel;
// window.QM_SOCIAL_AUTO_ANSWER ("send" or "cancel", set before this script) answers them by
// itself after qmSocial.dialogMinMs, for tests. Every call is written down in qmSocial.calls.
(function () {
  "use strict";

  var KEPT = "quillmark.social_session";
  var social = (window.qmSocial = {
    calls: [],
    endpoint: "",
    appId: "",
    energyObjectId: "",
    logging: false,
    dialogMinMs: 250,
    autoAnswer: window.QM_SOCIAL_AUTO_ANSWER || null,
    dialogsShown: 0,
    friends: {},
  });
  var token = "";
  var queue = Promise.resolve();

  function record(name, args) {
    var entry = { name: name, args: Array.prototype.slice.call(args) };
    social.calls.push(entry);
    if (window.qmPage && window.qmPage.calls) window.qmPage.calls.push(entry);
  }
  function warn(text) { console.warn("social: " + text); }
  function note(text) { if (social.logging) console.log("social: " + text); }

  // The game's callback `name` with the arguments after it.
  function back() {
    var M = window.Module;
    if (M && typeof M.quillmarkCallback === "function") M.quillmarkCallback.apply(null, arguments);
    else warn("the game takes no callbacks yet; " + String(arguments[0]) + " is lost");
  }

  // Runs `task` (which may return a promise) after every call before it.
  function serial(task) {
    queue = queue.then(task).catch(function (e) { warn("a call failed: " + ((e && e.message) || e)); });
    return true;
  }

  function readKept() {
    try {
      var kept = JSON.parse(window.localStorage.getItem(KEPT) || "null");
      if (kept && typeof kept.accessToken === "string" && kept.accessToken && kept.expiresAt > Date.now()) return kept;
    } catch (e) { /* a broken record is no session */ }
    return null;
  }
  function keep(accessToken, expiresAt) {
    try { window.localStorage.setItem(KEPT, JSON.stringify({ accessToken: accessToken, expiresAt: expiresAt })); }
    catch (e) { warn("the session cannot be kept for the next visit"); }
  }
  function forget() {
    token = "";
    try { window.localStorage.removeItem(KEPT); } catch (e) { /* nothing kept */ }
  }

  // POST route with a JSON body: resolves {status, doc} (doc undefined when the reply is not JSON).
  function post(route, body) {
    if (!/^https:\/\//.test(social.endpoint)) return Promise.reject(new Error("the social network's address is not https"));
    var headers = { "Content-Type": "application/json" };
    if (token) headers.Authorization = "Bearer " + token;
    return fetch(social.endpoint + route, { method: "POST", headers: headers, body: JSON.stringify(body),
                                            cache: "no-store", credentials: "omit" })
      .then(function (r) {
        return r.text().then(function (t) {
          var doc;
          try { doc = JSON.parse(t); } catch (e) { doc = undefined; }
          return { status: r.status, doc: doc };
        });
      });
  }

  function errorOf(reply, what) {
    if (reply.doc === undefined || reply.doc === null || typeof reply.doc !== "object") {
      warn("the reply to " + what + " is not a JSON object (status " + reply.status + ")");
      return { type: "malformed", message: "the reply is not a JSON object" };
    }
    if (reply.status === 401) {
      warn("the network refused the session (" + what + "); it is closed");
      forget();
    }
    if (reply.status !== 200 || reply.doc.error) {
      var e = reply.doc.error;
      if (e && typeof e === "object") return { type: String(e.type || "error"), message: String(e.message || ""), missing: e.missing };
      return { type: "error", message: "status " + reply.status };
    }
    return null;
  }

  // A graph request: the reply document, or {error} for the game to see.
  function graph(path, method, params) {
    return post("graph", { path: path, method: method, params: params || {} }).then(function (reply) {
      var error = errorOf(reply, path);
      if (error) return { error: error };
      note(method + " " + path);
      return reply.doc;
    }, function (e) {
      warn(path + " did not reach the network: " + e.message);
      return { error: { type: "network", message: e.message } };
    });
  }

  // What a refused send tells the game: the permissions first, then the failure.
  function refused(name, error) {
    if (error.type === "permission" && Array.isArray(error.missing) && error.missing.length)
      back("socialPermissionNeeded", error.missing.filter(function (p) { return typeof p === "string"; }));
    back("socialRequestFailed", name, error.type === "permission" ? "permission" : error.message || error.type);
  }

  // ---- The page's dialogs ----

  function style() {
    if (document.getElementById("social-style")) return;
    var s = document.createElement("style");
    s.id = "social-style";
    s.textContent =
      ".social-dialog{position:fixed;inset:0;display:flex;align-items:center;justify-content:center;" +
      "background:rgba(0,0,0,.45);z-index:50;font:15px/1.35 Lato,Helvetica,Arial,sans-serif}" +
      ".social-box{width:440px;max-width:92vw;background:#fff;border-radius:6px;box-shadow:0 8px 30px rgba(0,0,0,.5);overflow:hidden;color:#1c1e21}" +
      ".social-head{background:#3b5998;color:#fff;font-weight:bold;padding:9px 14px}" +
      ".social-body{padding:14px}" +
      ".social-title{font-weight:bold;font-size:17px;margin-bottom:8px}" +
      ".social-message{background:#f2f3f5;border:1px solid #dddfe2;border-radius:4px;padding:8px 10px;margin:8px 0}" +
      ".social-to{display:flex;flex-wrap:wrap;gap:8px;margin:6px 0}" +
      ".social-friend{display:flex;align-items:center;gap:6px;background:#e7f3ff;border-radius:14px;padding:2px 10px 2px 2px}" +
      ".social-friend img{width:24px;height:24px;border-radius:12px;background:#ccd}" +
      ".social-status{color:#606770;min-height:1.3em;font-size:13px}" +
      ".social-buttons{display:flex;justify-content:flex-end;gap:8px;padding:10px 14px;background:#f5f6f7;border-top:1px solid #dddfe2}" +
      ".social-buttons button{font:inherit;font-weight:bold;padding:6px 16px;border-radius:4px;border:1px solid #ccd0d5;background:#f5f6f7;cursor:pointer}" +
      ".social-buttons .social-send{background:#4267b2;border-color:#4267b2;color:#fff}";
    document.head.appendChild(s);
  }

  function element(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // Shows a dialog {title, message, to (ids), send (button text)}; resolves {choice, close(status)}
  // once the player (or the test switch) chose "send" or "cancel".
  function showDialog(spec) {
    style();
    var root = element("div", "social-dialog");
    root.setAttribute("role", "dialog");
    var box = element("div", "social-box");
    box.appendChild(element("div", "social-head", "Quillmark"));
    var body = element("div", "social-body");
    body.appendChild(element("div", "social-title", spec.title));
    if (spec.text) body.appendChild(element("div", "", spec.text));
    if (spec.message) body.appendChild(element("div", "social-message", spec.message));
    if (spec.to && spec.to.length) {
      var to = element("div", "social-to");
      spec.to.forEach(function (id) {
        var friend = social.friends[id] || {};
        var chip = element("span", "social-friend");
        var picture = element("img");
        picture.alt = "";
        if (friend.picture && /^https:\/\//.test(friend.picture)) picture.src = friend.picture;
        chip.appendChild(picture);
        chip.appendChild(element("span", "", friend.name || "A friend"));
        to.appendChild(chip);
      });
      body.appendChild(to);
    }
    var status = element("div", "social-status");
    body.appendChild(status);
    box.appendChild(body);
    var buttons = element("div", "social-buttons");
    var cancel = element("button", "social-cancel", "Cancel");
    var send = element("button", "social-send", spec.send || "Send");
    buttons.appendChild(cancel);
    buttons.appendChild(send);
    box.appendChild(buttons);
    root.appendChild(box);
    (document.getElementById("game") || document.body).appendChild(root);
    social.dialogsShown += 1;
    var shownAt = Date.now();
    function close() {
      var wait = Math.max(0, social.dialogMinMs - (Date.now() - shownAt));
      return new Promise(function (resolve) {
        setTimeout(function () { root.remove(); resolve(); }, wait);
      });
    }
    return new Promise(function (resolve) {
      var done = false;
      function choose(choice) {
        if (done) return;
        done = true;
        send.disabled = cancel.disabled = true;
        status.textContent = choice === "send" ? "Sending…" : "";
        resolve({ choice: choice, close: close });
      }
      send.addEventListener("click", function () { choose("send"); });
      cancel.addEventListener("click", function () { choose("cancel"); });
      if (social.autoAnswer === "send" || social.autoAnswer === "cancel") {
        var answer = social.autoAnswer;
        setTimeout(function () { choose(answer); }, social.dialogMinMs);
      }
    });
  }

  function ids(text) {
    return String(text).split(",").filter(function (id) { return id.length > 0; });
  }

  // An app request: the dialog, then the network's answer. Resolves with true when it went out;
  // otherwise the game has been told why not.
  function request(name, spec, params) {
    return showDialog(spec).then(function (shown) {
      if (shown.choice !== "send") {
        return shown.close().then(function () { back("socialRequestFailed", name, "cancelled"); return false; });
      }
      return post("dialog", { name: "apprequests", params: params }).then(function (reply) {
        return shown.close().then(function () {
          if (reply.doc && reply.doc.cancelled === true) { back("socialRequestFailed", name, "cancelled"); return false; }
          var error = errorOf(reply, "the request dialog");
          if (error) { refused(name, error); return false; }
          return true;
        });
      }, function (e) {
        return shown.close().then(function () {
          warn("the request did not reach the network: " + e.message);
          back("socialRequestFailed", name, "network");
          return false;
        });
      });
    });
  }

  // ---- The functions the game calls ----

  // The social network to reach: {appId, endpoint (https), energyObjectId, logging}.
  window.initSocialSdk = function (config) {
    record("initSocialSdk", arguments);
    config = config || {};
    social.appId = String(config.appId || "");
    social.endpoint = String(config.endpoint || "");
    social.energyObjectId = String(config.energyObjectId || "");
    social.logging = config.logging === true;
    if (!/^https:\/\//.test(social.endpoint)) warn("the social network's address is not https: nothing will be sent");
    return true;
  };

  // Opens the session: the kept one at once, otherwise the player signs in.
  // Answer: "initFacebookCallback"(token), or ("", reason) when it failed, ("") when the player said no.
  window.setInitFacebookFromSWF = function () {
    record("setInitFacebookFromSWF", arguments);
    return serial(function () {
      var kept = readKept();
      if (kept) {
        token = kept.accessToken;
        note("signed in with the kept session");
        back("initFacebookCallback", token);
        return;
      }
      return showDialog({ title: "Log in to Quillmark", send: "Continue",
                          text: "Quillmark would like your name, picture and friends list, and to post on your behalf." })
        .then(function (shown) {
          if (shown.choice !== "send") return shown.close().then(function () { back("initFacebookCallback", ""); });
          return post("session/open", { appId: social.appId, permissions: ["publish_actions"] }).then(function (reply) {
            return shown.close().then(function () {
              var doc = reply.doc;
              if (reply.status === 200 && doc && typeof doc.accessToken === "string" && doc.accessToken) {
                token = doc.accessToken;
                keep(token, Number(doc.expiresAt) || 0);
                note("signed in");
                back("initFacebookCallback", token);
              } else if (reply.status === 200 && doc && doc.cancelled === true) {
                back("initFacebookCallback", "");
              } else {
                var error = errorOf(reply, "the sign-in") || { message: "no access token in the reply" };
                warn("the sign-in failed: " + (error.message || error.type));
                back("initFacebookCallback", "", error.message || error.type || "failed");
              }
            });
          }, function (e) {
            return shown.close().then(function () {
              warn("the sign-in did not reach the network: " + e.message);
              back("initFacebookCallback", "", e.message);
            });
          });
        });
    });
  };

  // The player's profile: "getUserData"(the graph's "me").
  window.getUserData = function () {
    record("getUserData", arguments);
    return serial(function () {
      return graph("me", "GET", { fields: "name,picture,locale,currency,email,gender,devices" })
        .then(function (doc) { back("getUserData", doc); });
    });
  };

  function remember(doc) {
    if (doc && Array.isArray(doc.data))
      doc.data.forEach(function (f) {
        if (!f || typeof f.id !== "string") return;
        var picture = f.picture && f.picture.data && typeof f.picture.data.url === "string" ? f.picture.data.url : "";
        social.friends[f.id] = { name: typeof f.name === "string" ? f.name : "", picture: picture };
      });
  }

  // Friends who can be invited, with pictures of that size: "getInvitableFriends"(reply).
  window.getInvitableFriends = function (width, height) {
    record("getInvitableFriends", arguments);
    var w = Math.max(1, Math.round(Number(width)) || 50);
    var h = Math.max(1, Math.round(Number(height)) || 50);
    return serial(function () {
      return graph("me/invitable_friends", "GET", { limit: "1000", fields: "picture.width(" + w + ").height(" + h + "),name" })
        .then(function (doc) { remember(doc); back("getInvitableFriends", doc); });
    });
  };

  // Friends who play: "getAppFriends"(reply).
  window.getAppFriends = function () {
    record("getAppFriends", arguments);
    return serial(function () {
      return graph("me/friends", "GET", {}).then(function (doc) { remember(doc); back("getAppFriends", doc); });
    });
  };

  // One invitation dialog for the page's ids; once sent, "inviteFriendPaginated"(ids, message, page).
  window.inviteFriendPaginated = function (pageIds, message, all, page) {
    record("inviteFriendPaginated", arguments);
    return serial(function () {
      return request("inviteFriendPaginated",
                     { title: "Invite your friends to Quillmark", message: String(message), to: ids(pageIds) },
                     { to: String(pageIds), message: String(message) })
        .then(function (sent) { if (sent) back("inviteFriendPaginated", all, message, page); });
    });
  };

  // One energy-request dialog; once sent, "sendEnergyPaginated"(ids, message, page).
  window.sendEnergyPaginated = function (pageIds, message, all, page) {
    record("sendEnergyPaginated", arguments);
    return serial(function () {
      return request("sendEnergyPaginated",
                     { title: "Ask your friends for energy", message: String(message), to: ids(pageIds) },
                     { to: String(pageIds), message: String(message), action_type: "ASKFOR", object_id: social.energyObjectId })
        .then(function (sent) { if (sent) back("sendEnergyPaginated", all, message, page); });
    });
  };

  // A challenge notice to one friend; once sent, "challengeRequest"().
  window.challengeRequest = function (userId, message) {
    record("challengeRequest", arguments);
    return serial(function () {
      return request("challengeRequest", { title: "Challenge a friend", message: String(message), to: ids(userId) },
                     { to: String(userId), message: String(message) })
        .then(function (sent) { if (sent) back("challengeRequest"); });
    });
  };

  // A story on the player's feed {message, link, picture, name, caption, description}: "share"().
  window.share = function (story) {
    record("share", arguments);
    var params = {};
    ["message", "link", "picture", "name", "caption", "description"].forEach(function (k) {
      params[k] = story && typeof story[k] === "string" ? story[k] : "";
    });
    return serial(function () {
      return graph("me/feed", "POST", params).then(function (doc) {
        if (doc && doc.error) refused("share", doc.error);
        else back("share");
      });
    });
  };

  // Deletes the player's pending requests: "deletePendingRequestFromUser"() when done.
  window.deletePendingRequestFromUser = function () {
    record("deletePendingRequestFromUser", arguments);
    return serial(function () {
      return graph("me/apprequests", "GET", {}).then(function (doc) {
        if (!doc || doc.error || !Array.isArray(doc.data)) {
          refused("deletePendingRequestFromUser", (doc && doc.error) || { type: "malformed", message: "no list of requests" });
          return;
        }
        var deletions = doc.data
          .filter(function (r) { return r && typeof r.id === "string"; })
          .map(function (r) { return graph(r.id, "DELETE", {}); });
        return Promise.all(deletions).then(function () { back("deletePendingRequestFromUser"); });
      });
    });
  };

  // Asks the player for more publish permissions: "reauthorizeSocialSession"(true) when granted,
  // (false) when they said no, (false, reason) when it failed.
  window.reauthorizeSocialSession = function (permissions) {
    record("reauthorizeSocialSession", arguments);
    var wanted = Array.isArray(permissions) ? permissions.filter(function (p) { return typeof p === "string"; }) : [];
    return serial(function () {
      return showDialog({ title: "Allow Quillmark to post for you?", send: "Allow",
                          text: "Quillmark asks for: " + wanted.join(", ") })
        .then(function (shown) {
          if (shown.choice !== "send") return shown.close().then(function () { back("reauthorizeSocialSession", false); });
          return post("session/permissions", { permissions: wanted }).then(function (reply) {
            return shown.close().then(function () {
              if (reply.doc && reply.doc.cancelled === true) { back("reauthorizeSocialSession", false); return; }
              var error = errorOf(reply, "the permission request");
              if (error || !Array.isArray(reply.doc.granted)) {
                back("reauthorizeSocialSession", false, (error && (error.message || error.type)) || "malformed");
                return;
              }
              back("reauthorizeSocialSession", true);
            });
          }, function (e) {
            return shown.close().then(function () { back("reauthorizeSocialSession", false, e.message); });
          });
        });
    });
  };

  // Calls the game's "socialLater" back soon, from the browser's event loop.
  window.socialLater = function () {
    Promise.resolve().then(function () { back("socialLater"); });
    return true;
  };
})();

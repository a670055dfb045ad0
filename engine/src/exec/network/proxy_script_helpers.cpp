// The helper functions of proxy auto-configuration scripts, as JavaScript source that runs before the user's script.
#include "exec/network/proxy_script_helpers.h"

// Host names compare caselessly. Addresses are dotted IPv4 text; a name is looked up where a test needs an address.
// The time functions take an optional last "GMT" argument, and a range whose end comes before its start wraps round.
const char kZKProxyScriptHelpers[] = R"JS(
function dnsResolve(host) { return __dnsResolve(String(host)); }
function myIpAddress() { var address = __myIpAddress(); return address === null ? "127.0.0.1" : address; }
function isPlainHostName(host) { return String(host).indexOf(".") < 0; }
function dnsDomainIs(host, domain) {
    host = String(host).toLowerCase(); domain = String(domain).toLowerCase();
    return host.length >= domain.length && host.substring(host.length - domain.length) === domain;
}
function localHostOrDomainIs(host, hostdom) {
    host = String(host).toLowerCase(); hostdom = String(hostdom).toLowerCase();
    return host === hostdom || (host.indexOf(".") < 0 && hostdom.indexOf(host + ".") === 0);
}
function isResolvable(host) { return dnsResolve(host) !== null; }
function dnsDomainLevels(host) { return String(host).split(".").length - 1; }
function __addressValue(text) {
    var parts = String(text).split(".");
    if (parts.length !== 4) return null;
    var value = 0;
    for (var i = 0; i < 4; i++) {
        if (!/^[0-9]{1,3}$/.test(parts[i]) || Number(parts[i]) > 255) return null;
        value = value * 256 + Number(parts[i]);
    }
    return value;
}
function convert_addr(ipchars) { var value = __addressValue(ipchars); return value === null ? 0 : value; }
function isInNet(host, pattern, mask) {
    var address = __addressValue(host);
    if (address === null) { var resolved = dnsResolve(host); address = resolved === null ? null : __addressValue(resolved); }
    var net = __addressValue(pattern), bits = __addressValue(mask);
    if (address === null || net === null || bits === null) return false;
    for (var unit = 16777216; unit >= 1; unit /= 256) {
        var m = Math.floor(bits / unit) % 256;
        if ((Math.floor(address / unit) % 256 & m) !== (Math.floor(net / unit) % 256 & m)) return false;
    }
    return true;
}
function shExpMatch(text, pattern) {
    var expression = "^";
    pattern = String(pattern);
    for (var i = 0; i < pattern.length; i++) {
        var c = pattern.charAt(i);
        if (c === "*") expression += ".*";
        else if (c === "?") expression += ".";
        else expression += c.replace(/[\\^$.|+()\[\]{}\/]/g, "\\$&");
    }
    return new RegExp(expression + "$").test(String(text));
}
function __now(args) {
    var gmt = args.length > 0 && String(args[args.length - 1]).toUpperCase() === "GMT";
    return {date: new Date(), gmt: gmt, count: gmt ? args.length - 1 : args.length};
}
function __within(value, low, high) { return low <= high ? value >= low && value <= high : value >= low || value <= high; }
var __weekdays = ["SUN", "MON", "TUE", "WED", "THU", "FRI", "SAT"];
var __months = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"];
function weekdayRange() {
    var now = __now(arguments);
    var day = now.gmt ? now.date.getUTCDay() : now.date.getDay();
    var first = __weekdays.indexOf(String(arguments[0]).toUpperCase());
    var last = now.count > 1 ? __weekdays.indexOf(String(arguments[1]).toUpperCase()) : first;
    return first >= 0 && last >= 0 && __within(day, first, last);
}
function dateRange() {
    var now = __now(arguments);
    var d = now.date, g = now.gmt;
    var fields = {day: g ? d.getUTCDate() : d.getDate(), month: g ? d.getUTCMonth() : d.getMonth(),
                  year: g ? d.getUTCFullYear() : d.getFullYear()};
    var limits = [];
    for (var i = 0; i < now.count; i++) {
        var a = arguments[i], month = __months.indexOf(String(a).toUpperCase());
        if (month >= 0) limits.push({kind: "month", value: month});
        else if (Number(a) > 31) limits.push({kind: "year", value: Number(a)});
        else limits.push({kind: "day", value: Number(a)});
    }
    if (limits.length === 1) return fields[limits[0].kind] === limits[0].value;
    var half = limits.length / 2;
    if (half !== Math.floor(half) || half > 3) return false;
    var current = 0, low = 0, high = 0;
    for (var j = 0; j < half; j++) {
        var kind = limits[j].kind, scale = kind === "year" ? 10000 : kind === "month" ? 100 : 1;
        current += fields[kind] * scale; low += limits[j].value * scale; high += limits[j + half].value * scale;
    }
    return __within(current, low, high);
}
function timeRange() {
    var now = __now(arguments);
    var d = now.date, g = now.gmt;
    var seconds = (g ? d.getUTCHours() : d.getHours()) * 3600 + (g ? d.getUTCMinutes() : d.getMinutes()) * 60 +
                  (g ? d.getUTCSeconds() : d.getSeconds());
    var a = [];
    for (var i = 0; i < now.count; i++) a.push(Number(arguments[i]));
    if (a.length === 1) return Math.floor(seconds / 3600) === a[0];
    if (a.length === 2) return __within(Math.floor(seconds / 3600), a[0], a[1]);
    if (a.length === 4) return __within(seconds - seconds % 60, a[0] * 3600 + a[1] * 60, a[2] * 3600 + a[3] * 60);
    if (a.length === 6) return __within(seconds, a[0] * 3600 + a[1] * 60 + a[2], a[3] * 3600 + a[4] * 60 + a[5]);
    return false;
}
function __FindProxyForURL(url, host) { return FindProxyForURL(url, host); }
)JS";

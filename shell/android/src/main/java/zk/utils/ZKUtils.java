package zk.utils;

import android.app.Activity;
import android.app.AlertDialog;
import android.content.Context;
import android.content.Intent;
import android.content.pm.PackageManager;
import android.media.MediaScannerConnection;
import android.net.Uri;
import android.os.Build;
import android.os.Environment;
import android.util.Log;

import androidx.core.content.FileProvider;

import java.io.File;

/**
 * The application shell's side of the game's numbered-action bridge. The native library calls the
 * three static methods on its GL thread and is answered through the two natives.
 *
 * <p>This build is offline and shows nothing to sell: advertisements, analytics, rating prompts, more
 * games, social upload, the camera view and voice recording only log. Questions and messages are
 * dialogs; photos go to the application's own pictures folder and are announced to the gallery; an
 * e-mail is handed to the user's mail application.
 */
public final class ZKUtils {
    private static final String TAG = "ZKUtils";
    /** The authority of the file provider the manifest declares for mail attachments. */
    private static final String FILE_PROVIDER = "org.frostbud.frostbud.files";
    /** The tag of cppcallback that warns of low memory, whatever the action. */
    public static final int MEMORY_WARNING = 15;

    private static volatile Activity activity;

    private ZKUtils() {}

    /** The activity dialogs and intents are shown from; null while there is none. */
    public static void setActivity(Activity current) {
        activity = current;
    }

    // ---- called by the native library, on its GL thread

    public static void cpp_actionvoid(int code, String arg) {
        final Activity a = activity;
        switch (code) {
            case 1:
                if (a != null) a.runOnUiThread(() -> view(a, arg));
                return;
            case 2:
                if (a != null) a.runOnUiThread(() -> mail(a, arg));
                return;
            case 14:
                return;  // the surface is ready: nothing to do here
            case 16:
                if (a != null) a.runOnUiThread(() -> a.moveTaskToBack(true));
                return;
            case 17:
                if (a != null) MediaScannerConnection.scanFile(a, new String[] {arg}, null, null);
                return;
            default:
                Log.d(TAG, "action " + code + " is not part of this build: " + arg);
        }
    }

    public static void cpp_actionvoid_callback(final int code, final int tag, final String arg) {
        final Activity a = activity;
        switch (code) {
            case 3:
                if (a != null) {
                    a.runOnUiThread(() -> ask(a, null, arg, "Yes", "No", tag, code, "Y", "N"));
                    return;
                }
                break;
            case 7:
                if (a != null) a.runOnUiThread(() -> message(a, arg));
                return;  // answered by no one
            case 27:
                if (a != null) {
                    String[] parts = split(arg, 4);
                    a.runOnUiThread(() -> ask(a, parts[0], parts[1], parts[2], parts[3], tag, code, "1", "2"));
                    return;
                }
                break;
            default:
                Log.d(TAG, "action " + code + " is not part of this build: " + arg);
        }
        // Every request that waits is answered, also when there is nothing to ask with.
        cppcallback(tag, "", code);
    }

    public static String cpp_action_retstring(int code, String arg) {
        Activity a = activity;
        switch (code) {
            case 5:
                return a == null ? "" : albumFolder(a, arg);
            case 18:
                return a == null ? "" : versionName(a);
            case 28:
                return folderFiles(arg);
            case 33:
                return "Android " + Build.MODEL;
            case 40:
                return a == null ? "" : a.getCacheDir().getAbsolutePath() + "/";
            case 79:
                return "0";  // no more games
            case 102:
                return "{0,0}";  // no banner
            default:
                return "";  // "no" to every yes/no query: no ads shown, no network used
        }
    }

    // ---- implemented by the native library

    public static native void cppcallback(int tag, String value, int action);

    public static native String javaActionRetString(int query);

    // ---- the realised actions

    /** The application's version text (action 18). */
    public static String versionName(Context context) {
        try {
            String name = context.getPackageManager().getPackageInfo(context.getPackageName(), 0).versionName;
            return name == null ? "" : name;
        } catch (PackageManager.NameNotFoundException e) {
            return "";
        }
    }

    private static void view(Activity a, String link) {
        try {
            a.startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(link)));
        } catch (RuntimeException e) {
            Log.w(TAG, "cannot open " + link, e);
        }
    }

    /** to|subject|body|attachment, the attachment a file path or empty. */
    private static void mail(Activity a, String arg) {
        String[] parts = split(arg, 4);
        Intent send = new Intent(Intent.ACTION_SEND);
        send.setType(parts[3].isEmpty() ? "message/rfc822" : "image/jpeg");
        if (!parts[0].isEmpty()) send.putExtra(Intent.EXTRA_EMAIL, new String[] {parts[0]});
        send.putExtra(Intent.EXTRA_SUBJECT, parts[1]);
        send.putExtra(Intent.EXTRA_TEXT, parts[2]);
        if (!parts[3].isEmpty()) {
            send.putExtra(Intent.EXTRA_STREAM, FileProvider.getUriForFile(a, FILE_PROVIDER, new File(parts[3])));
            send.addFlags(Intent.FLAG_GRANT_READ_URI_PERMISSION);
        }
        try {
            a.startActivity(Intent.createChooser(send, null));
        } catch (RuntimeException e) {
            Log.w(TAG, "no mail application", e);
        }
    }

    /** A plain text, or title|text. */
    private static void message(Activity a, String arg) {
        int bar = arg.indexOf('|');
        AlertDialog.Builder dialog = new AlertDialog.Builder(a).setPositiveButton("OK", null);
        if (bar >= 0) dialog.setTitle(arg.substring(0, bar)).setMessage(arg.substring(bar + 1));
        else dialog.setMessage(arg);
        dialog.show();
    }

    /** A question with two buttons; the answer goes back with the request's tag and code. */
    private static void ask(Activity a, String title, String text, String first, String second, final int tag,
                            final int code, final String firstAnswer, final String secondAnswer) {
        AlertDialog.Builder dialog = new AlertDialog.Builder(a)
                                         .setMessage(text)
                                         .setCancelable(false)
                                         .setPositiveButton(first, (d, which) -> cppcallback(tag, firstAnswer, code))
                                         .setNegativeButton(second, (d, which) -> cppcallback(tag, secondAnswer, code));
        if (title != null) dialog.setTitle(title);
        dialog.show();
    }

    /** The album's folder in the application's pictures folder, ending in "/"; "" for a bad name. */
    private static String albumFolder(Activity a, String album) {
        if (album.isEmpty() || album.contains("/") || album.startsWith(".")) return "";
        File pictures = a.getExternalFilesDir(Environment.DIRECTORY_PICTURES);
        if (pictures == null) return "";
        File folder = new File(pictures, album);
        if (!folder.isDirectory() && !folder.mkdirs()) return "";
        return folder.getAbsolutePath() + "/";
    }

    /** folder|suffix: the names of the folder's files with that suffix, each followed by "|". */
    private static String folderFiles(String arg) {
        String[] parts = split(arg, 2);
        String[] names = new File(parts[0]).list();
        StringBuilder out = new StringBuilder();
        if (names != null) {
            java.util.Arrays.sort(names);
            for (String name : names) {
                if (name.endsWith(parts[1])) out.append(name).append('|');
            }
        }
        return out.toString();
    }

    /** Exactly `count` parts of a text split at "|"; missing parts are empty, the last keeps the rest. */
    static String[] split(String text, int count) {
        String[] parts = new String[count];
        String rest = text == null ? "" : text;
        for (int i = 0; i < count; ++i) {
            int bar = i + 1 < count ? rest.indexOf('|') : -1;
            parts[i] = bar < 0 ? rest : rest.substring(0, bar);
            rest = bar < 0 ? "" : rest.substring(bar + 1);
        }
        return parts;
    }
}

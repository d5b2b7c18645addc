package zk.engine;

import android.app.Activity;
import android.content.res.AssetManager;
import android.os.Bundle;
import android.util.Log;
import android.view.KeyEvent;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.nio.charset.StandardCharsets;

import zk.utils.ZKUtils;

/**
 * The game's only activity: it unpacks the resource tree the package carries as assets, shows the GL
 * surface the native game draws into, and passes the keys and its own pause and resume to the game on
 * the GL thread.
 */
public final class EngineActivity extends Activity {
    private static final String TAG = "EngineActivity";

    private EngineView view;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        ZKUtils.setActivity(this);
        File resources = new File(getFilesDir(), "resources");
        try {
            unpackResources(resources);
        } catch (IOException e) {
            Log.e(TAG, "cannot unpack the resources", e);
        }
        EngineRenderer.nativeSetPaths(resources.getAbsolutePath(), getFilesDir().getAbsolutePath());
        view = new EngineView(this);
        setContentView(view);
    }

    @Override
    protected void onPause() {
        super.onPause();
        final EngineRenderer renderer = view.getRenderer();
        view.queueEvent(renderer::nativeOnPause);
        view.onPause();
    }

    @Override
    protected void onResume() {
        super.onResume();
        view.onResume();
        final EngineRenderer renderer = view.getRenderer();
        view.queueEvent(renderer::nativeOnResume);
    }

    @Override
    protected void onDestroy() {
        ZKUtils.setActivity(null);
        super.onDestroy();
    }

    @Override
    public void onLowMemory() {
        super.onLowMemory();
        // The bridge's memory warning: the game lets go of the textures it is not using.
        ZKUtils.cppcallback(ZKUtils.MEMORY_WARNING, "", 0);
    }

    @Override
    public boolean onKeyDown(int keyCode, KeyEvent event) {
        if (keyCode != KeyEvent.KEYCODE_BACK && keyCode != KeyEvent.KEYCODE_MENU) {
            return super.onKeyDown(keyCode, event);
        }
        // The game decides what the keys do; the activity goes only when it asks (action 16).
        final EngineRenderer renderer = view.getRenderer();
        view.queueEvent(() -> renderer.nativeKey(keyCode));
        return true;
    }

    /**
     * The engine reads plain files: the assets are copied out once per version of the application,
     * the version written last, so an interrupted copy is made again.
     */
    private void unpackResources(File root) throws IOException {
        String version = ZKUtils.versionName(this);
        File stamp = new File(root, ".version");
        if (stamp.isFile() && version.equals(readText(stamp))) return;
        AssetManager assets = getAssets();
        copyTree(assets, "", root);
        try (OutputStream out = new FileOutputStream(stamp)) {
            out.write(version.getBytes(StandardCharsets.UTF_8));
        }
    }

    private static void copyTree(AssetManager assets, String path, File target) throws IOException {
        String[] names = assets.list(path);
        if (names == null || names.length == 0) {
            copyFile(assets, path, target);
            return;
        }
        if (!target.isDirectory() && !target.mkdirs()) throw new IOException("cannot create " + target);
        for (String name : names) {
            copyTree(assets, path.isEmpty() ? name : path + "/" + name, new File(target, name));
        }
    }

    private static void copyFile(AssetManager assets, String path, File target) throws IOException {
        byte[] buffer = new byte[64 * 1024];
        try (InputStream in = assets.open(path); OutputStream out = new FileOutputStream(target)) {
            for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
        }
    }

    private static String readText(File file) {
        try (InputStream in = new java.io.FileInputStream(file)) {
            byte[] bytes = new byte[(int) Math.min(file.length(), 256)];
            int n = in.read(bytes);
            return n > 0 ? new String(bytes, 0, n, StandardCharsets.UTF_8) : "";
        } catch (IOException e) {
            return "";
        }
    }
}

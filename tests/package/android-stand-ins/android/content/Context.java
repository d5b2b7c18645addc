package android.content;

import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import java.io.File;

public abstract class Context {
    public File getFilesDir() { throw new RuntimeException("stand-in"); }
    public File getCacheDir() { throw new RuntimeException("stand-in"); }
    public File getExternalFilesDir(String type) { throw new RuntimeException("stand-in"); }
    public AssetManager getAssets() { throw new RuntimeException("stand-in"); }
    public PackageManager getPackageManager() { throw new RuntimeException("stand-in"); }
    public String getPackageName() { throw new RuntimeException("stand-in"); }
    public void startActivity(Intent intent) { throw new RuntimeException("stand-in"); }
}

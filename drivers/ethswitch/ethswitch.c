// SPDX-License-Identifier: GPL-2.0
/*
 * KSZ8864RMN Ethernet switch over the SoC's MDIO bus in SMI mode.
 *
 * The switch is driven through one text command file,
 * /sys/module/ksz8864/drivers/smi; results go to the kernel log.  The
 * driver binds to no device: it borrows the MII bus of the first device
 * that the board's MDIO bus driver registered, and the board's bus driver
 * turns register numbers above 31 into SMI frames.
 */
#include <linux/cdev.h>
#include <linux/device.h>
#include <linux/fs.h>
#include <linux/kobject.h>
#include <linux/mdio.h>
#include <linux/module.h>
#include <linux/mutex.h>
#include <linux/phy.h>
#include <linux/slab.h>
#include <linux/sysfs.h>
#include <linux/time.h>
#include <linux/timekeeping.h>

#include "ethswitch_core.h"

#define DRV_NAME "ksz8864"
#define dbg(fmt, ...) printk(KERN_DEBUG DRV_NAME ":" fmt, ##__VA_ARGS__)

#define SWITCH_PHY_ADDR 0

struct ethswitch_data {
	struct mutex lock; /* one register access at a time */
	struct ksz8864_id id;
};

static struct ethswitch_data *ksz8864;

/* The indirect table accesses of two commands must not interleave. */
static DEFINE_MUTEX(ksz8864_cmd_lock);

static int ksz8864_major = 103;
static int ksz8864_region; /* the device number is ours to release */
static int ksz8864_cdev_added;
static struct cdev ksz8864_cdev;
static struct kobject *ksz8864_kobj;

static int get_1st_phy(struct device *dev, const void *data)
{
	return 1;
}

/* The bus is looked up on every access; the device stays held meanwhile. */
static struct device *ksz8864_find_bus(struct mii_bus **bus)
{
	struct device *dev = bus_find_device(&mdio_bus_type, NULL, NULL, get_1st_phy);

	if (dev)
		*bus = to_mdio_device(dev)->bus;
	return dev;
}

int ksz8864_read(struct ethswitch_data *sw, u8 reg, u16 *value)
{
	struct mii_bus *bus;
	struct device *dev;
	int ret = -1;

	mutex_lock(&sw->lock);
	dev = ksz8864_find_bus(&bus);
	if (dev) {
		ret = mdiobus_read(bus, SWITCH_PHY_ADDR, reg);
		put_device(dev);
	}
	mutex_unlock(&sw->lock);
	if (ret < 0)
		return -1;
	*value = ret & 0xffff;
	return 0;
}

int ksz8864_write(struct ethswitch_data *sw, u8 reg, u16 value)
{
	struct mii_bus *bus;
	struct device *dev;

	mutex_lock(&sw->lock);
	dev = ksz8864_find_bus(&bus);
	if (dev) {
		mdiobus_write(bus, SWITCH_PHY_ADDR, reg, value);
		put_device(dev);
	}
	mutex_unlock(&sw->lock);
	return 0;
}

void ksz8864_wall_clock(struct ksz8864_date *now)
{
	struct tm tm;

	time64_to_tm(ktime_get_real_seconds(), 0, &tm);
	now->mon = tm.tm_mon + 1;
	now->mday = tm.tm_mday;
	now->year = tm.tm_year + 1900;
	now->hour = tm.tm_hour;
	now->min = tm.tm_min;
	now->sec = tm.tm_sec;
}

static ssize_t ksz8864_show(struct kobject *kobj, struct kobj_attribute *attr, char *buf)
{
	dbg("ksz8864_show() buf:%s\n", buf);
	return 0;
}

static ssize_t ksz8864_store(struct kobject *kobj, struct kobj_attribute *attr, const char *buf,
			     size_t count)
{
	int ret;

	dbg("ksz8864_store() buf:%s\n", buf);
	mutex_lock(&ksz8864_cmd_lock);
	ret = ksz8864_smi_command(ksz8864, &ksz8864->id, buf);
	mutex_unlock(&ksz8864_cmd_lock);
	return ret < 0 ? -EPERM : count;
}

/* The attribute sits on a plain kobject, so it is a kobject attribute. */
static struct kobj_attribute sensor_dev_attr_smi = __ATTR(smi, 0644, ksz8864_show, ksz8864_store);

static struct attribute *ksz8864_attributes[] = {
	&sensor_dev_attr_smi.attr,
	NULL,
};

static const struct attribute_group ksz8864_defattr_group = {
	.attrs = ksz8864_attributes,
};

static int ksz8864_open(struct inode *inode, struct file *file)
{
	dbg("ksz8864_open()\n");
	return 0;
}

static int ksz8864_release(struct inode *inode, struct file *file)
{
	dbg("ksz8864_release()\n");
	return 0;
}

static long ksz8864_ioctl(struct file *file, unsigned int cmd, unsigned long arg)
{
	switch (cmd) {
	case 50:
		dbg("ksz8864_ioctl(..., 50, ...)\n");
		break;
	case 51:
		dbg("ksz8864_ioctl(..., 51, ...)\n");
		break;
	default:
		dbg("unrecognized ioctl cmd: %d\n", cmd);
		break;
	}
	return 0;
}

static const struct file_operations ksz8864_fops = {
	.owner = THIS_MODULE,
	.unlocked_ioctl = ksz8864_ioctl,
	.open = ksz8864_open,
	.release = ksz8864_release,
};

/*
 * Nothing in the system opens the character device, so a number that
 * cannot be had leaves the module without it rather than failing the load.
 */
static void ksz8864_setup_cdev(void)
{
	dev_t devno;
	int err;

	if (ksz8864_major) {
		dbg("Allocating Static Major Number\n");
		devno = MKDEV(ksz8864_major, 0);
		err = register_chrdev_region(devno, 1, DRV_NAME);
	} else {
		dbg("Allocating Dynamic Major Number\n");
		err = alloc_chrdev_region(&devno, 0, 1, DRV_NAME);
		if (!err) {
			ksz8864_major = MAJOR(devno);
			dbg("Driver Major %d\n", ksz8864_major);
		}
	}
	if (err) {
		dbg("Error adding ksz8864 %d\n", 0);
		return;
	}
	ksz8864_region = 1;

	cdev_init(&ksz8864_cdev, &ksz8864_fops);
	ksz8864_cdev.owner = THIS_MODULE;
	if (cdev_add(&ksz8864_cdev, devno, 1)) {
		dbg("Error adding ksz8864 %d\n", 0);
		return;
	}
	ksz8864_cdev_added = 1;
}

static void ksz8864_release_cdev(void)
{
	if (ksz8864_cdev_added)
		cdev_del(&ksz8864_cdev);
	if (ksz8864_region)
		unregister_chrdev_region(MKDEV(ksz8864_major, 0), 1);
	ksz8864_cdev_added = 0;
	ksz8864_region = 0;
}

static int __init ksz8864_init(void)
{
	int err;

	dbg("ksz8864_init() <enter>\n");
	ksz8864 = kzalloc(sizeof(*ksz8864), GFP_KERNEL);
	if (!ksz8864) {
		dbg("ksz8864_init() kzalloc error allocating ksz8864.\n");
		err = -ENOMEM;
		goto err_out;
	}
	mutex_init(&ksz8864->lock);

	ksz8864_setup_cdev();

	ksz8864_kobj = kobject_create_and_add("drivers", &THIS_MODULE->mkobj.kobj);
	if (!ksz8864_kobj) {
		err = -ENOMEM;
		goto err_free;
	}
	/* The state is in place before the command file appears. */
	err = sysfs_create_group(ksz8864_kobj, &ksz8864_defattr_group);
	if (err)
		goto err_kobj;

	dbg("ksz8864_init() <exit> err = %d\n", 0);
	return 0;

err_kobj:
	kobject_put(ksz8864_kobj);
	ksz8864_kobj = NULL;
err_free:
	ksz8864_release_cdev();
	kfree(ksz8864);
	ksz8864 = NULL;
err_out:
	dbg("ksz8864_init() err_out err = %d\n", err);
	return err;
}

static void __exit ksz8864_exit(void)
{
	dbg("ksz8864_exit()\n");
	/* removing the file waits for commands still running */
	sysfs_remove_group(ksz8864_kobj, &ksz8864_defattr_group);
	kobject_put(ksz8864_kobj);
	ksz8864_release_cdev();
	kfree(ksz8864);
	ksz8864 = NULL;
}

module_init(ksz8864_init);
module_exit(ksz8864_exit);

MODULE_DESCRIPTION("Driver for ZOLTIB KSZ8864RMN MII/SMI");
MODULE_LICENSE("GPL");
